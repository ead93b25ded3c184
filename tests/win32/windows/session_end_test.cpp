// A log-off or restart while an editor holds marks neither applied, saved nor
// copied: the editor answers WM_QUERYENDSESSION with FALSE, gives Windows its
// reason and comes to the front; the reason goes once the marks are kept or
// dropped, and no other window, nor an editor without such marks, ever keeps
// the session. Text being typed counts as a mark: the query commits it first,
// as closing does. Wine implements no shutdown block reason, so the exe's
// imports of both functions point at recorders.

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/editor_window.h"
#include "image/bmp_encoder.h"
#include "import_redirect.h"
#include "input_method_fake.h"
#include "main_window/main_window.h"
#include "message_box_answerer.h"
#include "overlay/selection_state.h"
#include "pin/pin_window.h"
#include "platform/operations.h"
#include "platform/win32/controls/control.h"
#include "platform/win32/controls/mark_view.h"
#include "platform/win32/controls/text_entry_control.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/windowing/top_level_window.h"
#include "screen_pixels.h"

namespace {

// One intercepted call. The recorders below append these in call order, so a test can check the
// sequence of calls and then, by index, the window and the text of one of them.
struct ReasonCall {
    std::string call;  // "create" or "destroy"
    HWND window;
    std::wstring reason;
};
// Global because the recorders are plain functions that cannot reach the fixture; SetUp empties it
// so that no test sees an earlier one's calls.
std::vector<ReasonCall> reasonCalls;

// Signature and calling convention must match the real function, because the exe's import leads
// straight here. The text is copied, so the record does not depend on the caller's buffer, and a
// null reason is stored as an empty string.
BOOL WINAPI recordCreate(HWND window, LPCWSTR reason) {
    reasonCalls.push_back({"create", window, reason ? reason : L""});
    return TRUE;
}

BOOL WINAPI recordDestroy(HWND window) {
    reasonCalls.push_back({"destroy", window, L""});
    return TRUE;
}

// Pumps in rounds over about 100 ms rather than once, so that messages which arrive late, or are
// posted while others are handled, are dealt with before the test looks at the result.
void settle() {
    for (int i = 0; i < 5; ++i) {
        test_screen::pumpMessages();
        ::Sleep(20);
    }
    test_screen::pumpMessages();
}

HWND hwndOf(const ControlForm& form) {
    win32::Control* control = win32::findControl(form);
    return control ? control->hwnd() : nullptr;
}

// The message is sent, not posted, so the window has answered by the time this returns. No
// WM_ENDSESSION follows, so the same window can be asked again.
bool sessionMayEnd(HWND window) {
    return ::SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF) != FALSE;
}

class SessionEnd : public testing::Test {
  protected:
    void SetUp() override {
        reasonCalls.clear();
        // Redirected before any window is loaded, so that no call can miss the recorders. The
        // returned pointers are kept for TearDown to put back.
        realCreate_ = test_imports::redirectImport("user32.dll", "ShutdownBlockReasonCreate",
                                                   reinterpret_cast<void*>(&recordCreate));
        realDestroy_ = test_imports::redirectImport("user32.dll", "ShutdownBlockReasonDestroy",
                                                    reinterpret_cast<void*>(&recordDestroy));
        ASSERT_TRUE(realCreate_ && realDestroy_) << "the exe imports both";
        initSelectionState();
        loadWindow(MainWindow);
        main_ = win32::findWindow(MainWindow)->hwnd();
        settle();
    }
    void TearDown() override {
        // Ends only once the list is empty, so it relies on destroyNow taking the window off
        // openWindows.
        while (!win32::runtime().openWindows.empty())
            win32::runtime().openWindows.back()->destroyNow(false);
        win32::releaseFinishedWindows();
        releaseCurrentPicture();
        releaseSelectionState();
        // Restored after the windows are gone, so that a reason withdrawn during their destruction
        // still reaches the recorder.
        test_imports::redirectImport("user32.dll", "ShutdownBlockReasonCreate", realCreate_);
        test_imports::redirectImport("user32.dll", "ShutdownBlockReasonDestroy", realDestroy_);
    }

    // Overwrites view_, so drawMark, ctrlKey and openTextBox act on the editor opened last, even
    // while an earlier one is still open.
    HWND openEditorOn(int width, int height) {
        std::vector<Rgb> grid(static_cast<std::size_t>(width) * height, Rgb{10, 200, 30});
        openEditor(win32::findWindow(MainWindow)->id(), Picture{encodeBmp24(width, height, grid)},
                   showInMainWindow);
        settle();
        view_ = hwndOf(编辑视图);
        return win32::findWindow(EditorWindow)->hwnd();
    }

    // A rectangle dragged on the view with the rectangle tool, away from
    // those drawn before.
    void drawMark() {
        // Each rectangle is 20 high and starts 30 below the last: the first spans y 20 to 40, the
        // second 50 to 70.
        const int y = 20 + 30 * marksDrawn_++;
        MSG key{view_, WM_KEYDOWN, 'R', 1};
        EXPECT_TRUE(win32::takenByWindowKeys(key));
        auto pointer = [&](UINT message, int x, int y) {
            ::SendMessageW(view_, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                           MAKELPARAM(x, y));
        };
        // A whole drag: press, two moves, release. The button flag is set for the press and the
        // moves but not for the release, as wParam tells which buttons are still down.
        pointer(WM_LBUTTONDOWN, 20, y);
        pointer(WM_MOUSEMOVE, 60, y + 10);
        pointer(WM_MOUSEMOVE, 100, y + 20);
        pointer(WM_LBUTTONUP, 100, y + 20);
        settle();
    }

    // A key message carries no modifier state, so Ctrl is set in this thread's keyboard table,
    // where the high bit 0x80 means down.
    void ctrlKey(WPARAM key) {
        BYTE keyboard[256]{};
        ::GetKeyboardState(keyboard);
        keyboard[VK_CONTROL] = 0x80;
        ::SetKeyboardState(keyboard);
        MSG message{view_, WM_KEYDOWN, key, 1};
        EXPECT_TRUE(win32::takenByWindowKeys(message));
        // Ctrl must go up again, or the next plain key, such as the R in drawMark, would be read
        // as a Ctrl combination.
        keyboard[VK_CONTROL] = 0;
        ::SetKeyboardState(keyboard);
        settle();
    }

    // The text tool's box opened on the picture by its key and a click, and
    // `text` typed into it.
    void openTextBox(std::wstring_view text) {
        MSG key{view_, WM_KEYDOWN, 'T', 1};
        EXPECT_TRUE(win32::takenByWindowKeys(key));
        const POINT at = win32::findControlAs<win32::MarkView>(编辑视图)->clientPointOf({150, 150});
        ::SendMessageW(view_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        ::SendMessageW(view_, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        settle();
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(textEntryIsOpen(编辑文字框));
        HWND edit = win32::findControlAs<win32::TextEntryControl>(编辑文字框)->editWindow();
        // One WM_CHAR for each UTF-16 unit; an empty text sends none and leaves the box open and
        // empty.
        for (wchar_t unit : text) ::SendMessageW(edit, WM_CHAR, unit, 1);
        settle();
    }

    std::vector<std::string> calls() const {
        std::vector<std::string> names;
        for (const ReasonCall& c : reasonCalls) names.push_back(c.call);
        return names;
    }

    // Optional because it needs the edit window of an open text box, which exists only once
    // prepare() has opened one.
    std::optional<test_ime::Fake> ime_;
    void* realCreate_ = nullptr;
    void* realDestroy_ = nullptr;
    HWND main_ = nullptr;
    HWND view_ = nullptr;
    int marksDrawn_ = 0;
};

using Calls = std::vector<std::string>;

TEST_F(SessionEnd, NothingUnkeptNeverKeepsTheSession) {
    HWND editor = openEditorOn(300, 200);
    std::vector<Rgb> grid(100 * 80, Rgb{200, 20, 20});
    pinPicture(Picture{encodeBmp24(100, 80, grid)}, {.cameFrom = win32::findWindow(main_)->id()},
               {});
    settle();
    for (const auto& window : win32::runtime().openWindows) {
        SCOPED_TRACE(std::string(window->form().title.begin(), window->form().title.end()));
        EXPECT_TRUE(sessionMayEnd(window->hwnd()));
    }
    EXPECT_TRUE(sessionMayEnd(editor));
    EXPECT_EQ(calls(), Calls{});
}

// Takes one editor through being refused, asked again, copied, marked again and undone.
// reasonCalls is not cleared in between, so each expected list extends the one before.
TEST_F(SessionEnd, UnkeptMarksKeepItUntilCopiedOrUndone) {
    HWND editor = openEditorOn(300, 200);
    HWND other = openEditorOn(300, 200);
    drawMark();  // in the second editor
    ::SetForegroundWindow(main_);
    // The main window is in front by now, so the later foreground check shows that the query
    // itself raised the editor.
    settle();

    EXPECT_TRUE(sessionMayEnd(main_));
    EXPECT_TRUE(sessionMayEnd(editor));
    EXPECT_FALSE(sessionMayEnd(other));
    // ASSERT rather than EXPECT, because the next lines index the first record.
    ASSERT_EQ(calls(), Calls{"create"});
    EXPECT_EQ(reasonCalls[0].window, other);
    EXPECT_EQ(reasonCalls[0].reason, L"有未保存的编辑");
    settle();
    EXPECT_EQ(::GetForegroundWindow(), other) << "brought to the front";
    EXPECT_FALSE(sessionMayEnd(other)) << "asked again: the reason stands";
    EXPECT_EQ(calls(), Calls{"create"});

    // Copying withdraws the reason by itself; the destroy is expected before the window is queried
    // again.
    ctrlKey('C');  // copied: kept
    EXPECT_EQ(calls(), (Calls{"create", "destroy"}));
    EXPECT_EQ(reasonCalls[1].window, other);
    EXPECT_TRUE(sessionMayEnd(other));

    drawMark();
    EXPECT_FALSE(sessionMayEnd(other));
    // Only the second rectangle is taken back. The first is still on the picture, but it was
    // copied, so nothing unkept remains.
    ctrlKey('Z');  // undone back to what was copied: dropped
    EXPECT_EQ(calls(), (Calls{"create", "destroy", "create", "destroy"}));
    EXPECT_TRUE(sessionMayEnd(other));
}

// An editor that goes while it keeps the session takes its reason with it.
TEST_F(SessionEnd, AClosedEditorGivesTheSessionBack) {
    HWND editor = openEditorOn(300, 200);
    drawMark();
    EXPECT_FALSE(sessionMayEnd(editor));
    // Destroyed directly, since WM_CLOSE would ask about the unkept mark.
    win32::findWindow(EditorWindow)->destroyNow(false);
    settle();
    EXPECT_EQ(calls(), (Calls{"create", "destroy"}));
}

enum class EditorState {
    noMarks,
    marksKept,
    marksUnkept,
    typing,
    typingOverKept,
    emptyBox,
    composing
};

// One flag drives both halves of the test. False, for example, means the query returns FALSE, one
// "create" is recorded, and closing shows one message box.
struct StateCase {
    const char* name;
    EditorState state;
    bool sessionMayEnd;
};

class SessionEndWhileEditing : public SessionEnd {
  protected:
    // Expects a freshly opened editor, as each state is built up from one without marks.
    void prepare(EditorState state) {
        switch (state) {
            case EditorState::noMarks:
                return;
            case EditorState::marksKept:
                drawMark();
                ctrlKey('C');
                return;
            case EditorState::marksUnkept:
                drawMark();
                return;
            case EditorState::typing:
                openTextBox(L"ab");
                return;
            case EditorState::typingOverKept:
                drawMark();
                ctrlKey('C');
                openTextBox(L"ab");
                return;
            case EditorState::emptyBox:
                openTextBox(L"");
                return;
            // The box is opened without typed characters, so the composition is the only text that
            // could count as a mark.
            case EditorState::composing:
                openTextBox(L"");
                ime_.emplace(
                    win32::findControlAs<win32::TextEntryControl>(编辑文字框)->editWindow());
                ASSERT_TRUE(ime_->active());
                ime_->compose(L"截图");
                return;
        }
    }
    // The fake input method goes first, while the edit window it was made for still exists.
    // Resetting marksDrawn_ puts the next case's first rectangle back at y 20.
    void closeEditors() {
        ime_.reset();
        while (win32::OpenWindow* editor = win32::findWindow(EditorWindow))
            editor->destroyNow(false);
        settle();
        marksDrawn_ = 0;
    }
};

// The query asks nothing and keeps the session exactly when closing the
// editor in the same state would ask whether to drop the changes.
TEST_F(SessionEndWhileEditing, TheQueryCommitsTheTextAndKeepsTheSessionForIt) {
    const StateCase cases[] = {
        {"no marks", EditorState::noMarks, true},
        {"marks copied", EditorState::marksKept, true},
        {"marks neither saved nor copied", EditorState::marksUnkept, false},
        {"only a text being typed", EditorState::typing, false},
        {"a text typed after the marks were copied", EditorState::typingOverKept, false},
        {"an empty text box open", EditorState::emptyBox, true},
        {"an input method composing in an empty box", EditorState::composing, false},
    };
    // Each case opens two editors, because the query commits the text box and would change the
    // state that closing is meant to meet.
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        HWND editor = openEditorOn(300, 200);
        prepare(c.state);
        // Drops what came before the query, such as the "destroy" from closing the previous case's
        // editor, so that the list below holds only the query's own calls.
        reasonCalls.clear();
        {
            test_screen::MessageBoxAnswerer answerer;
            EXPECT_EQ(sessionMayEnd(editor), c.sessionMayEnd);
            settle();
            EXPECT_TRUE(answerer.answered().empty()) << "the query asks no question";
        }
        EXPECT_FALSE(textEntryIsOpen(编辑文字框)) << "committed before the answer";
        EXPECT_EQ(calls(), c.sessionMayEnd ? Calls{} : Calls{"create"});
        closeEditors();

        editor = openEditorOn(300, 200);
        prepare(c.state);
        {
            // Must exist before WM_CLOSE is sent: a modal box would hold up SendMessageW until
            // somebody answered it.
            test_screen::MessageBoxAnswerer answerer;
            ::SendMessageW(editor, WM_CLOSE, 0, 0);
            settle();
            EXPECT_EQ(answerer.answered().size(), c.sessionMayEnd ? 0u : 1u)
                << "closing asks whether to drop the changes";
        }
        // Works whether or not the answer to the question already closed the editor.
        closeEditors();
    }
}

}  // namespace
