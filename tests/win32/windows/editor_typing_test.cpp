// Typing into the editor's text box among the program's other windows: only
// the box has an input context, the box has the keyboard again when the
// editor is switched back to, and its background is the picture beneath it,
// whatever covers the editor on screen. Keys are real input; the windows are
// switched with SetForegroundWindow: clicks made with SendInput did not
// reliably reach the window under the pointer in Wine's virtual desktop.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/editor_window.h"
#include "image/bmp_encoder.h"
#include "main_window/main_window.h"
#include "overlay/overlay_window.h"
#include "overlay/selection_state.h"
#include "pin/pin_window.h"
#include "platform/operations.h"
#include "platform/win32/controls/control.h"
#include "platform/win32/controls/mark_view.h"
#include "platform/win32/controls/text_entry_control.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/windowing/top_level_window.h"
#include "program_loop.h"
#include "screen_pixels.h"

namespace {

constexpr Rgb kGreen{10, 200, 30};
constexpr Rgb kMagenta{220, 20, 200};
constexpr Rgb kRed{0xE5, 0x39, 0x35};

ImageBytes solidGreen(int width, int height) {
    return encodeBmp24(width, height,
                       std::vector<Rgb>(static_cast<std::size_t>(width) * height, kGreen));
}

using test_loop::pumpFor;

void pressKey(WORD virtualKey) {
    ASSERT_TRUE(test_loop::sendKeys(
        {test_loop::keyInput(virtualKey, false), test_loop::keyInput(virtualKey, true)}))
        << "the key did not arrive within 5 s";
}

HWND hwndOf(const ControlForm& form) {
    win32::Control* control = win32::findControl(form);
    return control ? control->hwnd() : nullptr;
}

win32::TextEntryControl* textBox() {
    return win32::findControlAs<win32::TextEntryControl>(编辑文字框);
}

std::wstring boxText() {
    wchar_t buffer[256]{};
    ::GetWindowTextW(textBox()->editWindow(), buffer, 256);
    return buffer;
}

// A plain window of the test's own, another program's window as far as the
// editor can tell.
class OtherWindow {
  public:
    OtherWindow(const RECT& bounds, DWORD extendedStyle, COLORREF colour)
        : brush_(::CreateSolidBrush(colour)) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = ::DefWindowProcW;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.hbrBackground = brush_;
        windowClass.lpszClassName = L"EditorTypingOther";
        ::UnregisterClassW(windowClass.lpszClassName, windowClass.hInstance);
        ::RegisterClassW(&windowClass);
        hwnd_ = ::CreateWindowExW(extendedStyle, windowClass.lpszClassName, L"other",
                                  WS_POPUP | WS_VISIBLE, bounds.left, bounds.top,
                                  bounds.right - bounds.left, bounds.bottom - bounds.top, nullptr,
                                  nullptr, windowClass.hInstance, nullptr);
        pumpFor(200);
    }
    ~OtherWindow() {
        if (hwnd_) ::DestroyWindow(hwnd_);
        ::DeleteObject(brush_);
        pumpFor(200);
    }
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;
    HWND hwnd() const { return hwnd_; }

  private:
    HBRUSH brush_;
    HWND hwnd_ = nullptr;
};

class EditorTyping : public testing::Test {
  protected:
    void SetUp() override {
        initSelectionState();
        main_ = loadWindow(MainWindow);
        ASSERT_TRUE(main_);
        ::SetCursorPos(0, 0);
        pumpFor(100);
    }
    void TearDown() override {
        while (!win32::runtime().openWindows.empty())
            win32::runtime().openWindows.back()->destroyNow(false);
        win32::releaseFinishedWindows();
        releaseCurrentPicture();
        releaseSelectionState();
        pumpFor(100);
    }

    void openEditorOn(int width, int height) {
        openEditor(main_, Picture{solidGreen(width, height)}, showInMainWindow);
        win32::OpenWindow* window = win32::findWindow(EditorWindow);
        ASSERT_NE(window, nullptr);
        editor_ = window->hwnd();
        view_ = hwndOf(编辑视图);
        ASSERT_TRUE(editor_ && view_ && textBox());
        pumpFor(200);
    }

    // Where the picture's pixel `x`, `y` lies on the screen.
    POINT onPicture(int x, int y) const {
        POINT point = win32::findControlAs<win32::MarkView>(编辑视图)->clientPointOf(
            {static_cast<float>(x), static_cast<float>(y)});
        ::ClientToScreen(view_, &point);
        return point;
    }

    WindowId main_;
    HWND editor_ = nullptr;
    HWND view_ = nullptr;
};

bool hasInputContext(HWND window) {
    HIMC context = ::ImmGetContext(window);
    if (context) ::ImmReleaseContext(window, context);
    return context != nullptr;
}

BOOL CALLBACK collect(HWND window, LPARAM windows) {
    reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
    return TRUE;
}

// With an input method on, a window with an input context gives its letters
// to it: the tool keys would open a candidate window instead. Wine's IMM
// keeps the associations as Windows documents them, so they are read back.
TEST_F(EditorTyping, OnlyTheTextBoxHasAnInputContext) {
    openEditorOn(400, 300);
    pinPicture(Picture{solidGreen(100, 80)}, {.cameFrom = main_}, {});
    pumpFor(200);
    openTextEntryOverView(编辑文字框, 编辑视图, {20, 20}, 24, kRed, L"");
    pumpFor(100);
    startCapture();
    pumpFor(300);

    int forms = 0, edits = 0;
    for (const WindowForm* form : {&MainWindow, &EditorWindow, &PinWindow, &OverlayWindow}) {
        win32::OpenWindow* window = win32::findWindow(*form);
        if (!window) continue;
        ++forms;
        std::vector<HWND> windows{window->hwnd()};
        ::EnumChildWindows(window->hwnd(), collect, reinterpret_cast<LPARAM>(&windows));
        for (HWND each : windows) {
            wchar_t className[64]{};
            ::GetClassNameW(each, className, 64);
            SCOPED_TRACE(testing::Message() << "a " << className << " window");
            const bool edit = win32::isTextEntryEdit(each);
            edits += edit;
            EXPECT_EQ(hasInputContext(each), edit);
        }
    }
    EXPECT_EQ(forms, 3) << "the editor, the pin and the overlay (the main window gave way)";
    EXPECT_EQ(edits, 1);
}

// Another program's window activated and the editor again: the editor gives
// the keyboard back to the open box, where Enter is a new line, not 完成.
TEST_F(EditorTyping, TheTextBoxHasTheKeyboardAgainAfterSwitchingBack) {
    openEditorOn(400, 300);
    pressKey('T');
    const POINT click = win32::findControlAs<win32::MarkView>(编辑视图)->clientPointOf({40, 40});
    ::SendMessageW(view_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(click.x, click.y));
    ::SendMessageW(view_, WM_LBUTTONUP, 0, MAKELPARAM(click.x, click.y));
    pumpFor(100);
    ASSERT_TRUE(textEntryIsOpen(编辑文字框));
    pressKey('A');
    ASSERT_EQ(boxText(), L"a");

    OtherWindow away({0, 0, 100, 100}, 0, RGB(0, 0, 255));
    ASSERT_TRUE(::SetForegroundWindow(away.hwnd()));
    pumpFor(200);
    ASSERT_EQ(::GetForegroundWindow(), away.hwnd());
    EXPECT_TRUE(textEntryIsOpen(编辑文字框)) << "another program's window leaves the box open";

    ASSERT_TRUE(::SetForegroundWindow(editor_));
    pumpFor(200);
    ASSERT_EQ(::GetForegroundWindow(), editor_);
    EXPECT_EQ(::GetFocus(), textBox()->editWindow());
    pressKey('B');
    pressKey(VK_RETURN);
    ASSERT_TRUE(::IsWindow(editor_)) << "Enter ran 完成";
    EXPECT_TRUE(textEntryIsOpen(编辑文字框));
    EXPECT_EQ(boxText(), L"ab\r\n");
}

// A window above the editor, such as a pin or a notification, when the box
// opens: the box shows the picture beneath it, not that window.
TEST_F(EditorTyping, TheTextBoxShowsThePictureBeneathItNotWhatCoversTheEditor) {
    openEditorOn(400, 300);
    const POINT corner = onPicture(60, 60);
    {
        OtherWindow cover({corner.x - 40, corner.y - 40, corner.x + 200, corner.y + 120},
                          WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                          RGB(kMagenta.red, kMagenta.green, kMagenta.blue));
        openTextEntryOverView(编辑文字框, 编辑视图, {60, 60}, 24, kRed, L"");
        pumpFor(100);
    }
    ::SetForegroundWindow(editor_);
    ::InvalidateRect(textBox()->hwnd(), nullptr, TRUE);
    pumpFor(300);
    RECT box{};
    ::GetWindowRect(textBox()->hwnd(), &box);
    ASSERT_GT(box.right - box.left, 4);
    ::InflateRect(&box, -2, -2);  // inside the dotted frame
    const std::vector<Rgb> shown = test_screen::screenGrid(box);
    const auto magenta = std::count(shown.begin(), shown.end(), kMagenta);
    const auto green = std::count(shown.begin(), shown.end(), kGreen);
    EXPECT_EQ(magenta, 0);
    EXPECT_GT(green, static_cast<long>(shown.size()) * 9 / 10) << "the picture shows through";
}

}  // namespace
