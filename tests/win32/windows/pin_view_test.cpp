// A pin reduced with the wheel asks Windows to average its picture, and one
// enlarged asks for sharp squares (Wine 8 shows both unaveraged); a DPI change
// leaves it one picture pixel per physical pixel; a drag the system ends by
// taking the pointer leaves the pin where it was; the wheel over a pin works
// while another window has the keyboard, which keeps it; the wheel never makes
// it larger than the screen, nor stops while the program waits for the
// clipboard; a pin without memory says so; an editor opened from a pin opens
// on the pin's display.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "capture_taken.h"
#include "editor/editor_window.h"
#include "image/bmp_encoder.h"
#include "import_redirect.h"
#include "main_window/main_window.h"
#include "message_box_answerer.h"
#include "overlay/selection_state.h"
#include "pin/pin_window.h"
#include "platform/operations.h"
#include "platform/win32/controls/control.h"
#include "platform/win32/controls/dib_surface.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/windowing/top_level_window.h"
#include "platform/win32/windowing/wheel_under_pointer.h"
#include "screen_pixels.h"
#include "stretch_recorder.h"

namespace {

void settle() {
    for (int i = 0; i < 5; ++i) {
        test_screen::pumpMessages();
        ::Sleep(20);
    }
    test_screen::pumpMessages();
}

ImageBytes checkerPicture(int width, int height) {
    std::vector<Rgb> grid(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            grid[static_cast<std::size_t>(y) * width + x] =
                (x + y) % 2 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
    return encodeBmp24(width, height, grid);
}

// Wheel steps over the pin's picture, at its middle, as the pointer gives them.
void turnWheel(HWND picture, int steps) {
    RECT area{};
    ::GetWindowRect(picture, &area);
    ::SendMessageW(picture, WM_MOUSEWHEEL, MAKEWPARAM(0, steps * WHEEL_DELTA),
                   MAKELPARAM((area.left + area.right) / 2, (area.top + area.bottom) / 2));
    settle();
}

// A window's key command with Ctrl held, as the message loop hands it on;
// whether a command took it.
bool pressWithCtrl(HWND window, WPARAM key) {
    BYTE keyboard[256]{};
    ::GetKeyboardState(keyboard);
    keyboard[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keyboard);
    MSG message{window, WM_KEYDOWN, key, 1};
    bool taken = win32::takenByWindowKeys(message);
    keyboard[VK_CONTROL] = 0;
    ::SetKeyboardState(keyboard);
    settle();
    return taken;
}

class PinView : public testing::Test {
  protected:
    void SetUp() override {
        initSelectionState();
        main_ = loadWindow(MainWindow);
        ASSERT_TRUE(main_);
    }
    void TearDown() override {
        while (!win32::runtime().openWindows.empty())
            win32::runtime().openWindows.back()->destroyNow(false);
        win32::releaseFinishedWindows();
        releaseCurrentPicture();
        releaseSelectionState();
        win32::dibSectionFailureForTesting() = false;
        ImageBytes::allocationFailureForTesting() = false;
    }

    // A new pin of a checker picture; its picture control.
    HWND pin(int width, int height) {
        pinPicture(Picture{checkerPicture(width, height)}, {.cameFrom = main_}, {});
        settle();
        win32::Control* picture = win32::findControl(钉图画面);
        return picture ? picture->hwnd() : nullptr;
    }

    WindowId main_;
};

TEST_F(PinView, AsksForAveragingWhenReducedAndSharpSquaresWhenEnlarged) {
    test_stretch::Recorder recorder;
    ASSERT_TRUE(recorder.active());
    HWND picture = pin(400, 300);
    ASSERT_NE(picture, nullptr);

    turnWheel(picture, -3);  // 70 %
    const test_stretch::Tally reduced = test_stretch::tally(true, HALFTONE);
    EXPECT_GT(reduced.inMode, 0);
    EXPECT_EQ(reduced.otherwise, 0);

    turnWheel(picture, 6);  // 130 %
    const test_stretch::Tally enlarged = test_stretch::tally(false, COLORONCOLOR);
    EXPECT_GT(enlarged.inMode, 0);
    EXPECT_EQ(enlarged.otherwise, 0);
}

// Moved to a display of another DPI, a pin keeps one picture pixel per
// physical pixel: it keeps its bounds rather than take the suggested ones.
TEST_F(PinView, KeepsItsSizeWhenTheDpiChanges) {
    HWND picture = pin(300, 200);
    ASSERT_NE(picture, nullptr);
    HWND window = ::GetAncestor(picture, GA_ROOT);
    RECT before{};
    ::GetWindowRect(window, &before);
    for (int dpi : {192, 144, 96}) {
        SCOPED_TRACE(dpi);
        RECT suggested{before.left, before.top,
                       before.left + (before.right - before.left) * dpi / 96,
                       before.top + (before.bottom - before.top) * dpi / 96};
        ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                       reinterpret_cast<LPARAM>(&suggested));
        settle();
        RECT after{}, client{};
        ::GetWindowRect(window, &after);
        ::GetClientRect(picture, &client);
        EXPECT_TRUE(::EqualRect(&after, &before));
        EXPECT_EQ(client.right, 300);
        EXPECT_EQ(client.bottom, 200);
    }
}

// The largest 10 % step at which `length` and the pin's two border pixels fit.
int largestFittingZoom(int length, int screen) {
    int zoom = 10;
    while ((zoom + 10) * length / 100 + 2 <= screen) zoom += 10;
    return zoom;
}

TEST_F(PinView, TheWheelStopsWhereThePinWouldOutgrowTheScreen) {
    HWND picture = pin(400, 300);
    ASSERT_NE(picture, nullptr);
    const int screenWidth = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int screenHeight = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    const int zoom =
        std::min(largestFittingZoom(400, screenWidth), largestFittingZoom(300, screenHeight));
    ASSERT_LT(zoom, 500) << "the screen must be too small for 500 %";

    turnWheel(picture, 40);
    RECT client{}, outer{};
    ::GetClientRect(picture, &client);
    ::GetWindowRect(::GetAncestor(picture, GA_ROOT), &outer);
    EXPECT_EQ(client.right, 400 * zoom / 100);
    EXPECT_EQ(client.bottom, 300 * zoom / 100);
    EXPECT_LE(outer.right - outer.left, screenWidth);
    EXPECT_LE(outer.bottom - outer.top, screenHeight);

    turnWheel(picture, -1);
    ::GetClientRect(picture, &client);
    EXPECT_EQ(client.right, 400 * (zoom - 10) / 100);
}

TEST_F(PinView, APinWithoutMemorySaysSoAndLeavesNoWindow) {
    test_screen::MessageBoxAnswerer answerer;
    win32::dibSectionFailureForTesting() = true;
    pin(300, 200);
    win32::dibSectionFailureForTesting() = false;
    // Its window goes by the loop's queued destruction, later on busy cores.
    const DWORD end = ::GetTickCount() + 5000;
    while (win32::windowHandle(PinWindow) && static_cast<LONG>(end - ::GetTickCount()) > 0)
        settle();
    EXPECT_EQ(win32::windowHandle(PinWindow), nullptr);
    const auto answered = answerer.answered();
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_NE(answered[0].text.find(L"内存不足"), std::wstring::npos);
    EXPECT_EQ(answered[0].owner, win32::windowHandle(MainWindow));
}

// Its picture is held once, as the screen's words; what a command takes from
// it is the picture it was given, byte for byte, or a message.
TEST_F(PinView, CommandsGetThePinnedPictureBackOrAMessage) {
    const ImageBytes given = checkerPicture(7, 5);
    HWND picture = pin(7, 5);
    ASSERT_NE(picture, nullptr);
    const ImageBytes back = shownPicture(钉图画面);
    ASSERT_EQ(back.size(), given.size());
    EXPECT_TRUE(std::equal(back.bytes().begin(), back.bytes().end(), given.bytes().begin()));

    test_screen::MessageBoxAnswerer answerer;
    ImageBytes::allocationFailureForTesting() = true;
    EXPECT_TRUE(pressWithCtrl(picture, 'C'));
    ImageBytes::allocationFailureForTesting() = false;
    const auto answered = answerer.answered();
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_NE(answered[0].text.find(L"内存不足"), std::wstring::npos);
}

// A pointer event at `screen`, moving the pointer there.
INPUT pointerAt(POINT screen, DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = static_cast<LONG>((screen.x * 65535LL) / (::GetSystemMetrics(SM_CXSCREEN) - 1));
    input.mi.dy = static_cast<LONG>((screen.y * 65535LL) / (::GetSystemMetrics(SM_CYSCREEN) - 1));
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return input;
}

// Real pointer input, as the pin follows the pointer's place on the screen
// when each message was made.
void pointerInput(DWORD flags, POINT screen) {
    INPUT input = pointerAt(screen, flags);
    ::SendInput(1, &input, sizeof(input));
    settle();
}

RECT boundsOf(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    return r;
}

// A second display to the right of the primary one, as MonitorFromWindow and
// GetMonitorInfoW tell it for a window that lies there; Wine's one screen
// answers for every other window.
namespace second_display {

const HMONITOR kMonitor = reinterpret_cast<HMONITOR>(static_cast<INT_PTR>(0x5EC0D));
RECT area, workArea;
decltype(&::MonitorFromWindow) realMonitorFromWindow = nullptr;
decltype(&::GetMonitorInfoW) realGetMonitorInfo = nullptr;

HMONITOR WINAPI monitorFromWindow(HWND window, DWORD flags) {
    RECT r{};
    if (::GetWindowRect(window, &r) && r.left >= area.left) return kMonitor;
    return realMonitorFromWindow(window, flags);
}

BOOL WINAPI getMonitorInfo(HMONITOR monitor, LPMONITORINFO info) {
    if (monitor != kMonitor) return realGetMonitorInfo(monitor, info);
    info->rcMonitor = area;
    info->rcWork = workArea;
    info->dwFlags = 0;
    return TRUE;
}

}  // namespace second_display

// The main window pins its picture (Ctrl+T); the pin, moved to the second
// display, opens an editor there: centred in that display's work area, not
// in that of the main window's display.
TEST_F(PinView, AnEditorFromAPinOpensOnThePinsDisplay) {
    const int primaryWidth = ::GetSystemMetrics(SM_CXSCREEN);
    second_display::area = {primaryWidth, 0, primaryWidth + 1200, 900};
    second_display::workArea = {primaryWidth, 0, primaryWidth + 1200, 860};
    second_display::realMonitorFromWindow = reinterpret_cast<decltype(&::MonitorFromWindow)>(
        test_imports::redirectImport("user32.dll", "MonitorFromWindow",
                                     reinterpret_cast<void*>(&second_display::monitorFromWindow)));
    second_display::realGetMonitorInfo = reinterpret_cast<decltype(&::GetMonitorInfoW)>(
        test_imports::redirectImport("user32.dll", "GetMonitorInfoW",
                                     reinterpret_cast<void*>(&second_display::getMonitorInfo)));
    ASSERT_TRUE(second_display::realMonitorFromWindow && second_display::realGetMonitorInfo)
        << "the exe imports both";

    showInMainWindow(Picture{checkerPicture(300, 200)});
    HWND main = win32::findWindow(main_)->hwnd();
    EXPECT_TRUE(pressWithCtrl(main, 'T'));
    win32::OpenWindow* pinned = win32::findWindow(PinWindow);
    ASSERT_NE(pinned, nullptr);
    HWND pin = pinned->hwnd();
    ::SetWindowPos(pin, nullptr, primaryWidth + 100, 50, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_EQ(boundsOf(pin).left, primaryWidth + 100) << "the pin lies on the second display";

    const MenuItemForm* edit = nullptr;
    for (const MenuItemForm& item : 钉图菜单.items)
        if (item.text == L"编辑图片") edit = &item;
    ASSERT_NE(edit, nullptr);
    win32::deliverEvent(pin, edit->onSelected);
    settle();
    win32::OpenWindow* editor = win32::findWindow(EditorWindow);

    test_imports::redirectImport("user32.dll", "MonitorFromWindow",
                                 reinterpret_cast<void*>(second_display::realMonitorFromWindow));
    test_imports::redirectImport("user32.dll", "GetMonitorInfoW",
                                 reinterpret_cast<void*>(second_display::realGetMonitorInfo));
    ASSERT_NE(editor, nullptr);
    RECT outer = boundsOf(editor->hwnd());
    const RECT& work = second_display::workArea;
    EXPECT_GE(outer.left, work.left);
    EXPECT_LE(outer.right, work.right);
    EXPECT_NEAR(outer.left + outer.right, work.left + work.right, 1);
    EXPECT_NEAR(outer.top + outer.bottom, work.top + work.bottom, 1);
}

// A menu, a message box, Alt+Tab or a consent prompt takes the pointer in the
// middle of a drag: the pin stays where the drag had brought it.
TEST_F(PinView, ADragEndsWhereTheSystemTookThePointer) {
    for (const test_capture::Taking& c : test_capture::kTakings) {
        SCOPED_TRACE(c.name);
        HWND picture = pin(200, 150);
        ASSERT_NE(picture, nullptr);
        HWND window = ::GetAncestor(picture, GA_ROOT);
        const RECT start = boundsOf(window);
        POINT at{start.left + 50, start.top + 50};
        pointerInput(0, at);
        pointerInput(MOUSEEVENTF_LEFTDOWN, at);
        pointerInput(0, {at.x + 30, at.y + 20});
        ASSERT_EQ(boundsOf(window).left, start.left + 30) << "the drag moves the pin";
        ASSERT_EQ(::GetCapture(), picture);
        test_capture::take(c.how, window, picture, win32::findWindow(MainWindow)->hwnd());
        EXPECT_NE(::GetCapture(), picture);
        pointerInput(0, {at.x + 60, at.y + 50});
        RECT after = boundsOf(window);
        EXPECT_EQ(after.left, start.left + 30);
        EXPECT_EQ(after.top, start.top + 20);
        pointerInput(MOUSEEVENTF_LEFTUP, {at.x + 60, at.y + 50});
        ::DestroyWindow(window);
        settle();
    }
}

// A window of another thread that has the keyboard, as another program's
// would: it counts the wheel turns the system gives it.
class OtherProgram {
  public:
    OtherProgram() {
        thread_ = std::thread([this] { run(); });
        while (!ready_) ::Sleep(5);
    }
    ~OtherProgram() {
        ::PostMessageW(window_, WM_CLOSE, 0, 0);
        thread_.join();
    }
    HWND window() const { return window_; }
    int wheels() const { return wheels_; }

  private:
    static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<OtherProgram*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (message == WM_MOUSEWHEEL && self) ++self->wheels_;
        if (message == WM_DESTROY) ::PostQuitMessage(0);
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    void run() {
        WNDCLASSW type{};
        type.lpfnWndProc = proc;
        type.hInstance = ::GetModuleHandleW(nullptr);
        type.lpszClassName = L"OtherProgramWindow";
        ::RegisterClassW(&type);
        window_ = ::CreateWindowExW(0, L"OtherProgramWindow", L"other", WS_OVERLAPPEDWINDOW, 0, 0,
                                    240, 200, nullptr, nullptr, type.hInstance, nullptr);
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ::ShowWindow(window_, SW_SHOW);
        ::SetForegroundWindow(window_);
        ::SetFocus(window_);
        ready_ = true;
        MSG message;
        while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
    }

    std::thread thread_;
    HWND window_ = nullptr;
    std::atomic<bool> ready_ = false;
    std::atomic<int> wheels_ = 0;
};

void wheelInput(POINT screen) {
    INPUT input = pointerAt(screen, MOUSEEVENTF_WHEEL);
    input.mi.mouseData = static_cast<DWORD>(WHEEL_DELTA);
    ::SendInput(1, &input, sizeof(input));
    for (int i = 0; i < 5; ++i) settle();
}

int widthOf(HWND window) {
    RECT r = boundsOf(window);
    return r.right - r.left;
}

POINT centreOf(const RECT& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Wine gives a wheel to the window under the pointer, as Windows 10 does with
// "scroll inactive windows" on; before 10, or with it off, Windows gives it to
// the window with the keyboard. The hook's choice is checked directly: a wheel
// over a pin while another program has the keyboard goes to the pin, and
// every other passes on, as does one a process of lower integrity injected.
TEST_F(PinView, TheHookHandsAPinTheWheelOverItAndLetsEveryOtherPass) {
    HWND picture = pin(200, 150);
    ASSERT_NE(picture, nullptr);
    HWND window = ::GetAncestor(picture, GA_ROOT);
    HWND main = win32::findWindow(main_)->hwnd();
    OtherProgram other;
    settle();
    const RECT pinned = boundsOf(window), theirs = boundsOf(other.window());
    const RECT ours = boundsOf(main);
    RECT overlap{};
    ASSERT_FALSE(::IntersectRect(&overlap, &pinned, &theirs)) << "side by side";
    POINT inMain = centreOf(ours);
    if (::PtInRect(&pinned, inMain) || ::PtInRect(&theirs, inMain))
        inMain = {ours.right - 5, ours.bottom - 5};
    struct Case {
        const char* name;
        UINT message;
        POINT at;
        bool oursHasTheKeyboard;
        bool handed;
        DWORD flags = 0;
    };
    constexpr DWORD kLowerIntegrity = LLMHF_INJECTED | LLMHF_LOWER_IL_INJECTED;
    const Case cases[] = {
        {"over the pin", WM_MOUSEWHEEL, centreOf(pinned), false, true},
        {"over the pin, injected", WM_MOUSEWHEEL, centreOf(pinned), false, true, LLMHF_INJECTED},
        // UIPI would not have let it reach the pin.
        {"over the pin, injected from a lower integrity", WM_MOUSEWHEEL, centreOf(pinned), false,
         false, kLowerIntegrity},
        {"over the pin, sideways", WM_MOUSEHWHEEL, centreOf(pinned), false, false},
        {"a move over the pin", WM_MOUSEMOVE, centreOf(pinned), false, false},
        {"over the other program", WM_MOUSEWHEEL, centreOf(theirs), false, false},
        {"over the main window", WM_MOUSEWHEEL, inMain, false, false},
        {"over the pin, the program's own window in front", WM_MOUSEWHEEL, centreOf(pinned), true,
         false},
    };
    int zoom = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::SetForegroundWindow(c.oursHasTheKeyboard ? main : other.window());
        settle();
        MSLLHOOKSTRUCT event{
            .pt = c.at, .mouseData = static_cast<DWORD>(WHEEL_DELTA) << 16, .flags = c.flags};
        EXPECT_EQ(win32::handWheelToWindowUnder(c.message, event), c.handed);
        settle();
        if (c.handed) zoom += 10;
        EXPECT_EQ(widthOf(window), 2 + 200 * zoom / 100) << "10 % a step, with its border";
    }
}

// A pin that was never clicked zooms under the wheel while another program
// has the keyboard, which keeps it; the other program's wheel is its own.
TEST_F(PinView, TheWheelOverAPinWorksWhileAnotherProgramHasTheKeyboard) {
    EXPECT_FALSE(win32::wheelHookHeld()) << "no pin, no hook";
    HWND picture = pin(200, 150);
    ASSERT_NE(picture, nullptr);
    HWND window = ::GetAncestor(picture, GA_ROOT);
    EXPECT_TRUE(win32::wheelHookHeld());
    OtherProgram other;
    settle();
    ASSERT_EQ(::GetForegroundWindow(), other.window());
    RECT pinned = boundsOf(window), elsewhere = boundsOf(other.window());
    ASSERT_FALSE(::IntersectRect(&elsewhere, &pinned, &elsewhere)) << "side by side";
    const int before = widthOf(window);

    wheelInput(centreOf(pinned));
    EXPECT_EQ(widthOf(window), 2 + (before - 2) * 110 / 100) << "zoomed to 110 %, once";
    EXPECT_EQ(other.wheels(), 0);
    EXPECT_EQ(::GetForegroundWindow(), other.window()) << "the keyboard stays";

    wheelInput(centreOf(boundsOf(other.window())));
    EXPECT_EQ(other.wheels(), 1) << "a wheel elsewhere passes";
    EXPECT_EQ(widthOf(window), 2 + (before - 2) * 110 / 100);

    ::DestroyWindow(window);
    settle();
    EXPECT_FALSE(win32::wheelHookHeld()) << "the last pin gone, the hook goes";
}

// A low-level mouse hook of the test's own on a thread of its own, set before
// a pin's: it sees the wheel turns the program's hook lets pass.
class PassedOnWheels {
  public:
    PassedOnWheels() {
        thread_ = std::thread([this] { run(); });
        while (!ready_) ::Sleep(5);
    }
    ~PassedOnWheels() {
        ::PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    bool hooked() const { return hooked_; }
    int wheels() const { return seen(); }

  private:
    static std::atomic<int>& seen() {
        static std::atomic<int> count = 0;
        return count;
    }
    static LRESULT CALLBACK onMouse(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HC_ACTION && wParam == WM_MOUSEWHEEL) ++seen();
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    void run() {
        seen() = 0;
        threadId_ = ::GetCurrentThreadId();
        MSG message;
        ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // the queue, for WM_QUIT
        HHOOK hook = ::SetWindowsHookExW(WH_MOUSE_LL, onMouse, ::GetModuleHandleW(nullptr), 0);
        hooked_ = hook != nullptr;
        ready_ = true;
        while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
        if (hook) ::UnhookWindowsHookEx(hook);
    }

    std::thread thread_;
    DWORD threadId_ = 0;
    std::atomic<bool> hooked_ = false;
    std::atomic<bool> ready_ = false;
};

// OpenClipboard failing, as while another program holds the clipboard, until
// `failFor` has passed since the first call; or its first call keeping the
// thread `busyFor`, without a message, as a long decode does.
class ClipboardHeldElsewhere {
  public:
    ClipboardHeldElsewhere(ULONGLONG failFor, DWORD busyFor)
        : redirect_("user32.dll", "OpenClipboard", failingOpen) {
        State& held = state();
        held.failFor = failFor;
        held.busyFor = busyFor;
        held.firstCall = 0;
        held.calls = 0;
        held.real = redirect_.original;
    }
    ~ClipboardHeldElsewhere() { state().real = nullptr; }
    bool active() const { return redirect_.active(); }
    int calls() const { return state().calls; }

  private:
    using OpenCall = BOOL(WINAPI*)(HWND);
    struct State {
        ULONGLONG failFor = 0;
        DWORD busyFor = 0;
        OpenCall real = nullptr;
        std::atomic<ULONGLONG> firstCall = 0;
        std::atomic<int> calls = 0;
    };
    static State& state() {
        static State held;
        return held;
    }
    static BOOL WINAPI failingOpen(HWND owner) {
        State& held = state();
        ULONGLONG now = ::GetTickCount64();
        if (held.calls++ == 0) {
            held.firstCall = now;
            ::Sleep(held.busyFor);
        }
        if (now - held.firstCall < held.failFor) {
            ::SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        return held.real(owner);
    }
    test_imports::Redirect<OpenCall> redirect_;
};

// One pointer move, as another program's thread gives it; the milliseconds
// SendInput took.
double timedPointerMove(POINT screen) {
    INPUT input = pointerAt(screen, 0);
    LARGE_INTEGER frequency{}, before{}, after{};
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&before);
    ::SendInput(1, &input, sizeof(input));
    ::QueryPerformanceCounter(&after);
    return (after.QuadPart - before.QuadPart) * 1000.0 / frequency.QuadPart;
}

// The system waits for a low-level hook before it moves the pointer, and
// removes one that keeps it waiting past its timeout: the pins' hook answers
// at once while the window thread waits for a clipboard another program holds,
// or is busy without a message, and still hands the wheel to the pin afterwards.
TEST_F(PinView, APasteWaitingForTheClipboardStallsNeitherThePointerNorThePinsWheel) {
    struct Case {
        const char* name;
        ULONGLONG failFor;
        DWORD busyFor;
    };
    for (const Case& c : {Case{"the clipboard held for 2.5 s", 2500, 0},
                          Case{"the window thread busy for 1.5 s", 0, 1500}}) {
        SCOPED_TRACE(c.name);
        PassedOnWheels passed;
        ASSERT_TRUE(passed.hooked());
        HWND picture = pin(200, 150);
        ASSERT_NE(picture, nullptr);
        HWND window = ::GetAncestor(picture, GA_ROOT);
        OtherProgram other;
        settle();
        ASSERT_EQ(::GetForegroundWindow(), other.window());
        const RECT pinned = boundsOf(window), theirs = boundsOf(other.window());

        std::atomic<double> moveTook = -1;
        {
            ClipboardHeldElsewhere held(c.failFor, c.busyFor);
            ASSERT_TRUE(held.active());
            std::thread mover([&] {
                while (held.calls() == 0) ::Sleep(5);
                ::Sleep(300);
                moveTook = timedPointerMove(centreOf(theirs));
            });
            const ULONGLONG started = ::GetTickCount64();
            const ImageBytes pasted = pastedImage().image;
            const ULONGLONG waited = ::GetTickCount64() - started;
            mover.join();
            if (c.failFor) EXPECT_TRUE(pasted.empty()) << "given up after two seconds";
            EXPECT_GE(waited, std::min<ULONGLONG>(c.failFor, 2000) + c.busyFor - 100);
        }
        EXPECT_GE(moveTook, 0.0);
        EXPECT_LT(moveTook, 100.0) << "milliseconds SendInput waited";

        const int before = widthOf(window);
        wheelInput(centreOf(pinned));
        EXPECT_EQ(widthOf(window), 2 + (before - 2) * 110 / 100) << "zoomed to 110 %, once";
        EXPECT_EQ(passed.wheels(), 0) << "the pins' hook took it";
        EXPECT_EQ(other.wheels(), 0);
        ::DestroyWindow(window);
        settle();
    }
}

// The hooks the program's SetWindowsHookExW calls set, the last one kept.
class HookRecorder {
  public:
    HookRecorder() : redirect_("user32.dll", "SetWindowsHookExW", recordingSet) {
        real() = redirect_.original;
        last() = nullptr;
    }
    bool active() const { return redirect_.active(); }
    HHOOK latest() const { return last(); }

  private:
    using SetCall = decltype(&::SetWindowsHookExW);
    static SetCall& real() {
        static SetCall function = nullptr;
        return function;
    }
    static std::atomic<HHOOK>& last() {
        static std::atomic<HHOOK> hook = nullptr;
        return hook;
    }
    static HHOOK WINAPI recordingSet(int id, HOOKPROC proc, HINSTANCE module, DWORD thread) {
        HHOOK hook = real()(id, proc, module, thread);
        last() = hook;
        return hook;
    }
    test_imports::Redirect<SetCall> redirect_;
};

// Windows removes a hook that overran its timeout and does not say so; Wine
// never does, so the removal is faked by unhooking the pins' hook behind the
// program's back. Nothing tells the program: the wheel goes where the system
// gives it until the last pin closes, which still ends the hook's thread, and
// the next pin hooks anew.
TEST_F(PinView, AHookTheSystemRemovedEndsWithTheLastPinAndTheNextPinHooksAnew) {
    PassedOnWheels passed;
    ASSERT_TRUE(passed.hooked());
    HookRecorder recorder;
    ASSERT_TRUE(recorder.active());
    HWND picture = pin(200, 150);
    ASSERT_NE(picture, nullptr);
    OtherProgram other;
    settle();
    ASSERT_NE(recorder.latest(), nullptr);
    ASSERT_TRUE(::UnhookWindowsHookEx(recorder.latest()));
    wheelInput(centreOf(boundsOf(::GetAncestor(picture, GA_ROOT))));
    ASSERT_EQ(passed.wheels(), 1) << "the pins' hook is gone";

    ::DestroyWindow(::GetAncestor(picture, GA_ROOT));
    settle();
    EXPECT_FALSE(win32::wheelHookHeld());

    picture = pin(200, 150);
    ASSERT_NE(picture, nullptr);
    HWND window = ::GetAncestor(picture, GA_ROOT);
    ::SetForegroundWindow(other.window());
    settle();
    ASSERT_EQ(::GetForegroundWindow(), other.window());
    const int before = widthOf(window);
    wheelInput(centreOf(boundsOf(window)));
    EXPECT_EQ(widthOf(window), 2 + (before - 2) * 110 / 100) << "zoomed to 110 %, once";
    EXPECT_EQ(passed.wheels(), 1) << "the new hook took it";
}

}  // namespace
