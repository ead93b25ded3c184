// The screen capture under the test rig's desktop: its bytes are exactly the
// encoder's BMP of the screen's pixels, clamped to the primary display, with
// the overlay left out; a failed allocation yields an empty image.

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "app/global_state.h"
#include "image/bmp_encoder.h"
#include "main_window/main_window.h"
#include "overlay/overlay_window.h"
#include "platform/runtime.h"
#include "platform/win32/canvas_control.h"
#include "platform/win32/unique_handles.h"
#include "screen_pixels.h"

namespace {

using test_screen::bytesOf;
using test_screen::expectedBmp;
using test_screen::pumpMessages;

struct ClampCase {
    const char* name;
    Rect requested;  // in units of the screen size, see below
    RECT expected;   // empty when no image is expected
};

TEST(CaptureScreenRegion, ClampsToThePrimaryDisplayAndEncodesItsPixels) {
    const int w = screenWidth(), h = screenHeight();
    const ClampCase cases[] = {
        {"inside", {10, 20, 110, 95}, {10, 20, 110, 95}},
        {"one pixel", {5, 7, 6, 8}, {5, 7, 6, 8}},
        {"widths with every padding", {3, 3, 8, 6}, {3, 3, 8, 6}},
        {"past the right and bottom edges",
         {w - 40, h - 30, w + 500, h + 700},
         {w - 40, h - 30, w, h}},
        {"negative left and top", {-50, -60, 30, 40}, {0, 0, 30, 40}},
        {"whole screen", {0, 0, w, h}, {0, 0, w, h}},
        {"right not after left", {50, 10, 50, 90}, {}},
        {"bottom above top", {10, 90, 60, 20}, {}},
        {"outside to the left", {-90, 10, -10, 50}, {}},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.name);
        ImageBytes image = captureScreenRegion(c.requested);
        if (::IsRectEmpty(&c.expected)) {
            EXPECT_TRUE(image.empty());
        } else {
            EXPECT_EQ(bytesOf(image), expectedBmp(c.expected));
        }
    }
}

TEST(CaptureScreenRegion, YieldsNothingWhenTheImageMemoryCannotBeHad) {
    ImageBytes::allocationFailureForTesting() = true;
    ImageBytes image = captureScreenRegion({0, 0, 64, 64});
    ImageBytes::allocationFailureForTesting() = false;
    EXPECT_TRUE(image.empty());
}

class OverlayCapture : public testing::Test {
  protected:
    void SetUp() override {
        initGlobalState();
        // Nothing of the program is on screen yet.
        beneath_ = expectedBmp({40, 30, 300, 200});
        loadWindow(OverlayWindow, false);
        canvas_ = win32::findCanvas(画板1);
        ASSERT_NE(canvas_, nullptr);
        pumpMessages();
    }
    void TearDown() override {
        pumpMessages();
        if (HWND main = static_cast<HWND>(windowHandle(MainWindow).value))
            ::SendMessageW(main, WM_CLOSE, 0, 0);
        if (HWND overlay = static_cast<HWND>(windowHandle(OverlayWindow).value))
            ::SendMessageW(overlay, WM_CLOSE, 0, 0);
        releaseGlobalState();
    }
    void drag(POINT from, POINT to) { test_screen::dragOnCanvas(canvas_->hwnd(), from, to); }

    std::vector<std::uint8_t> beneath_;
    win32::CanvasControl* canvas_ = nullptr;
};

// The overlay is on screen, opaque here, with the crosshair and selection
// drawn; the image holds only what lies beneath it.
TEST_F(OverlayCapture, ReleaseCapturesTheDesktopBeneathTheOverlay) {
    drag({300, 200}, {40, 30});  // up and to the left
    pumpMessages();
    EXPECT_EQ(windowHandle(OverlayWindow).value, nullptr) << "the release closes the overlay";
    EXPECT_NE(windowHandle(MainWindow).value, nullptr) << "and brings back the main window";
    EXPECT_EQ(bytesOf(capturedImage), beneath_);
}

TEST_F(OverlayCapture, FailedAllocationEmptiesTheImageAndStillClosesTheOverlay) {
    capturedImage = captureScreenRegion({0, 0, 20, 20});
    ASSERT_FALSE(capturedImage.empty());
    ImageBytes::allocationFailureForTesting() = true;
    drag({100, 100}, {180, 160});
    ImageBytes::allocationFailureForTesting() = false;
    pumpMessages();
    EXPECT_TRUE(capturedImage.empty());
    EXPECT_EQ(windowHandle(OverlayWindow).value, nullptr);
    EXPECT_NE(windowHandle(MainWindow).value, nullptr);
}

}  // namespace
