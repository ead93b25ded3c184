// The program as it runs on a system without any function newer than Windows
// 7: every one is hidden from the lookup before start-up, as if missing. The
// process still becomes DPI aware, builds its windows at the screen's DPI and
// captures exactly. Run with the LogPixels the rig was given as argument.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "main_window/main_window.h"
#include "overlay/overlay_window.h"
#include "overlay/selection_state.h"
#include "platform/operations.h"
#include "platform/win32/controls/canvas_control.h"
#include "platform/win32/display/dpi.h"
#include "platform/win32/display/dpi_awareness.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/foundation/system_functions.h"
#include "platform/win32/foundation/unique_handles.h"
#include "screen_pixels.h"

namespace {

int rigDpi = 0;

int screenDpi() {
    win32::unique_hdc_window screen(nullptr);
    return ::GetDeviceCaps(screen.get(), LOGPIXELSX);
}

HWND hwndOf(const WindowForm& form) {
    return win32::windowHandle(form);
}

// What the program reports where every DPI function is missing, against what
// the screen's device context says the rig was given.
TEST(OlderSystems, TheProgramReportsTheScreensDpi) {
    ASSERT_EQ(screenDpi(), rigDpi) << "the rig runs at another DPI";
    EXPECT_TRUE(::IsProcessDPIAware());
    EXPECT_EQ(win32::systemDpi(), rigDpi);
}

class OlderSystemsProgram : public testing::Test {
  protected:
    void SetUp() override { initSelectionState(); }
    void TearDown() override {
        test_screen::pumpMessages();
        if (HWND overlay = hwndOf(OverlayWindow)) ::SendMessageW(overlay, WM_CLOSE, 0, 0);
        if (HWND main = hwndOf(MainWindow)) ::SendMessageW(main, WM_CLOSE, 0, 0);
        test_screen::pumpMessages();
        releaseCurrentPicture();
        releaseSelectionState();
    }
};

// As the program starts: the main window opens centred at the form's size
// scaled to the screen's DPI; a drag on the overlay captures what lies beneath.
TEST_F(OlderSystemsProgram, StartsAtTheScreensDpiAndCapturesExactly) {
    const RECT region{40, 30, 300, 200};
    loadWindow(MainWindow);
    test_screen::pumpMessages();
    HWND main = hwndOf(MainWindow);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(win32::readWindowDpi(main).dpi, rigDpi);
    const int width = ::MulDiv(380, rigDpi, 96), height = ::MulDiv(250, rigDpi, 96);
    const int left = (screenWidth() - width) / 2, top = (screenHeight() - height) / 2;
    RECT outer{};
    ::GetWindowRect(main, &outer);
    RECT expected{left, top, left + width, top + height};
    EXPECT_TRUE(::EqualRect(&outer, &expected))
        << outer.left << "," << outer.top << "," << outer.right << "," << outer.bottom;
    RECT overlap{};
    ASSERT_FALSE(::IntersectRect(&overlap, &outer, &region)) << "the window hides the region";
    const auto beneath = test_screen::expectedBmp(region);

    startCapture();  // as "进行截图" does
    test_screen::pumpMessages();
    HWND overlay = hwndOf(OverlayWindow);
    ASSERT_NE(overlay, nullptr);
    RECT covered{}, screen{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    ::GetWindowRect(overlay, &covered);
    EXPECT_TRUE(::EqualRect(&covered, &screen)) << "the overlay covers the whole screen";
    win32::CanvasControl* canvas = win32::findControlAs<win32::CanvasControl>(画板1);
    ASSERT_NE(canvas, nullptr);
    test_screen::dragOnCanvas(canvas->hwnd(), {region.right, region.bottom},
                              {region.left, region.top});
    test_screen::pumpMessages();
    EXPECT_EQ(hwndOf(OverlayWindow), nullptr);
    EXPECT_NE(hwndOf(MainWindow), nullptr);
    EXPECT_EQ(test_screen::bytesOf(currentPicture.image), beneath);
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything asks: the start-up itself must take the oldest paths.
    win32::hideEverySystemFunction();
    win32::becomeDpiAware();
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2 || (rigDpi = std::atoi(argv[1])) <= 0) {
        std::fprintf(stderr, "usage: older_systems_test RIG_DPI\n");
        return 2;
    }
    return RUN_ALL_TESTS();
}
