// 提取文字 in the editor, against the stand-in engine: while it reads, the
// toolbar's button is greyed and its key does nothing; the answer opens the
// text window with the lines, and the button works again.

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "editor/editor_window.h"
#include "image/bmp_encoder.h"
#include "main_window/main_window.h"
#include "overlay/selection_state.h"
#include "platform/operations.h"
#include "platform/win32/controls/control.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/recognition/text_recognition.h"
#include "platform/win32/windowing/top_level_window.h"
#include "stand_in_engine.h"
#include "text_window/text_window.h"

namespace {

// Returns nothing about how it ended, by condition or by timeout, so the caller has to test the
// condition again afterwards. `until` is checked before each round, so a condition that already
// holds costs no wait.
void pumpFor(int milliseconds, bool (*until)()) {
    const DWORD end = ::GetTickCount() + milliseconds;
    // The signed difference survives the tick count wrapping: with end 0x10 and now 0xFFFFFFF0 it
    // is 32, still time left.
    while (static_cast<LONG>(end - ::GetTickCount()) > 0 && !until()) {
        MSG message{};
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
        win32::releaseFinishedWindows();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// Ctrl+Shift+C as the message loop hands it to the editor: true when a
// command took it.
bool pressCtrlShiftC(HWND in) {
    BYTE keyboard[256]{};
    ::GetKeyboardState(keyboard);
    // The high bit marks a key as down. Only this thread's key table changes, so no real key press
    // is needed.
    keyboard[VK_CONTROL] = keyboard[VK_SHIFT] = 0x80;
    ::SetKeyboardState(keyboard);
    MSG message{in, WM_KEYDOWN, 'C', 1};
    const bool taken = win32::takenByWindowKeys(message);
    // Both modifiers are put up again, or later messages on this thread would still see them held.
    keyboard[VK_CONTROL] = keyboard[VK_SHIFT] = 0;
    ::SetKeyboardState(keyboard);
    return taken;
}

bool textWindowOpen() {
    return win32::findWindow(TextWindow) != nullptr;
}

class ExtractText : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(stand_in::registerStandIn(true));
        initSelectionState();
        loadWindow(MainWindow);
    }
    void TearDown() override {
        // Each pass takes the last window afresh, as the list shrinks underneath; the loop ends
        // only because a destroyed window leaves it.
        while (!win32::runtime().openWindows.empty())
            win32::runtime().openWindows.back()->destroyNow(false);
        win32::releaseFinishedWindows();
        releaseEditors();
        releaseCurrentPicture();
        releaseSelectionState();
        stand_in::registerStandIn(false);
    }
};

TEST_F(ExtractText, TheEditorsButtonIsGreyedWhileItReadsThenTheTextWindowOpens) {
    // The 800 ms delay keeps the reading under way during the second key press, yet ends well
    // inside the 5000 ms allowed below.
    stand_in::useScript("delay 800\nanswer\nline 0 20 截 图\nline 24 20 Hello world\n",
                        L"extract_text_1.txt");
    openEditor(win32::findWindow(MainWindow)->id(),
               Picture{encodeBmp24(200, 100, std::vector<Rgb>(200 * 100, Rgb{255, 255, 255}))},
               showInMainWindow);
    win32::Control* view = win32::findControl(编辑视图);
    ASSERT_NE(view, nullptr);

    ASSERT_TRUE(pressCtrlShiftC(view->hwnd()));
    EXPECT_EQ(win32::recognitionsUnderWay(), 1u);
    EXPECT_FALSE(pressCtrlShiftC(view->hwnd())) << "the button is not greyed while it reads";
    // Still one: the refused press must not have started a second reading.
    EXPECT_EQ(win32::recognitionsUnderWay(), 1u);

    pumpFor(5000, textWindowOpen);
    ASSERT_TRUE(textWindowOpen());
    // The space between the two Chinese characters is dropped, the one between the English words
    // stays, and the two lines are joined by a newline.
    EXPECT_EQ(boxText(文字框), L"截图\nHello world");
    EXPECT_TRUE(pressCtrlShiftC(view->hwnd())) << "the button stays greyed after the answer";
}

}  // namespace
