// A pin reduced with the wheel asks Windows to average its picture, and one
// enlarged asks for sharp squares (Wine 8 shows both unaveraged).

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/global_state.h"
#include "image/bmp_encoder.h"
#include "main_window/main_window.h"
#include "pin/pin_window.h"
#include "platform/runtime.h"
#include "platform/win32/controls/control.h"
#include "platform/win32/runtime/runtime_state.h"
#include "platform/win32/runtime/top_level_window.h"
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

TEST(PinView, AsksForAveragingWhenReducedAndSharpSquaresWhenEnlarged) {
    initGlobalState();
    const WindowId main = loadWindow(MainWindow);
    ASSERT_TRUE(main);
    {
        test_stretch::Recorder recorder;
        ASSERT_TRUE(recorder.active());
        pinPicture(checkerPicture(400, 300), PinPlacement{std::nullopt, main});
        settle();
        win32::Control* picture = win32::findControl(钉图画面);
        ASSERT_NE(picture, nullptr);

        turnWheel(picture->hwnd(), -3);  // 70 %
        const test_stretch::Tally reduced = test_stretch::tally(true, HALFTONE);
        EXPECT_GT(reduced.inMode, 0);
        EXPECT_EQ(reduced.otherwise, 0);

        turnWheel(picture->hwnd(), 6);  // 130 %
        const test_stretch::Tally enlarged = test_stretch::tally(false, COLORONCOLOR);
        EXPECT_GT(enlarged.inMode, 0);
        EXPECT_EQ(enlarged.otherwise, 0);
    }
    while (!win32::runtime().openWindows.empty())
        win32::runtime().openWindows.back()->destroyNow(false);
    win32::releaseFinishedWindows();
    releaseGlobalState();
}

}  // namespace
