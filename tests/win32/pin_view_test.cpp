// A pin reduced with the wheel asks Windows to average its picture, and one
// enlarged asks for sharp squares (Wine 8 shows both unaveraged); a DPI change
// leaves it one picture pixel per physical pixel; a drag the system ends by
// taking the pointer leaves the pin where it was.

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/global_state.h"
#include "capture_taken.h"
#include "image/bmp_encoder.h"
#include "main_window/main_window.h"
#include "pin/pin_window.h"
#include "platform/operations.h"
#include "platform/win32/controls/control.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/windowing/top_level_window.h"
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

class PinView : public testing::Test {
  protected:
    void SetUp() override {
        initGlobalState();
        main_ = loadWindow(MainWindow);
        ASSERT_TRUE(main_);
    }
    void TearDown() override {
        while (!win32::runtime().openWindows.empty())
            win32::runtime().openWindows.back()->destroyNow(false);
        win32::releaseFinishedWindows();
        releaseGlobalState();
    }

    // A new pin of a checker picture; its picture control.
    HWND pin(int width, int height) {
        pinPicture(Picture{checkerPicture(width, height)}, {.cameFrom = main_});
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

// Real pointer input, as the pin follows the pointer's place on the screen
// when each message was made.
void pointerInput(DWORD flags, POINT screen) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = static_cast<LONG>((screen.x * 65535LL) / (::GetSystemMetrics(SM_CXSCREEN) - 1));
    input.mi.dy = static_cast<LONG>((screen.y * 65535LL) / (::GetSystemMetrics(SM_CYSCREEN) - 1));
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &input, sizeof(input));
    settle();
}

RECT boundsOf(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    return r;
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

}  // namespace
