// Fifty captures in a row, each with the overlay and its crosshair on screen,
// run by under_load.py on two cores beside two busy loops: every one must be
// exactly the desktop beneath, with not a pixel of the overlay. Prints how long
// the slowest capture took (keeping the overlay out and the copy together).

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "image/bmp_encoder.h"
#include "main_window/main_window.h"
#include "message_box_answerer.h"
#include "overlay/overlay_window.h"
#include "overlay/selection_state.h"
#include "platform/operations.h"
#include "platform/win32/controls/canvas_control.h"
#include "platform/win32/foundation/open_windows.h"
#include "screen_pixels.h"

namespace {

using test_screen::bytesOf;
using test_screen::expectedBmp;
using test_screen::pumpMessages;

constexpr int kCaptures = 50;

// How many pixels differ, and the first of them, seen and expected.
std::string differences(const std::vector<std::uint8_t>& seen,
                        const std::vector<std::uint8_t>& expected, int width, int height) {
    if (seen.size() != expected.size())
        return "an image of " + std::to_string(seen.size()) + " bytes";
    std::size_t stride = bmpRowStride(width);
    int differing = 0;
    std::string first;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::size_t i = kBmpHeaderSize + (height - 1 - y) * stride + 3 * x;
            if (std::memcmp(&seen[i], &expected[i], 3) == 0) continue;
            if (differing++ == 0)
                first = " first at " + std::to_string(x) + "," + std::to_string(y) + " bgr " +
                        std::to_string(seen[i]) + " " + std::to_string(seen[i + 1]) + " " +
                        std::to_string(seen[i + 2]) + " instead of " + std::to_string(expected[i]) +
                        " " + std::to_string(expected[i + 1]) + " " +
                        std::to_string(expected[i + 2]);
        }
    return std::to_string(differing) + " pixels differ," + first;
}

void closeWindow(const WindowForm& form) {
    if (HWND hwnd = win32::windowHandle(form)) ::SendMessageW(hwnd, WM_CLOSE, 0, 0);
    pumpMessages();
}

// Until the main window has gone and the screen shows the overlay at `probe`,
// so that no capture is taken before there is an overlay to leave out.
bool waitForOverlayAlone(const RECT& probe, const std::vector<std::uint8_t>& desktop) {
    for (int attempt = 0; attempt < 500; ++attempt) {
        pumpMessages();
        if (!win32::windowHandle(MainWindow) && expectedBmp(probe) != desktop) return true;
        ::Sleep(10);
    }
    return false;
}

TEST(CaptureUnderLoad, FiftyCapturesInARowHoldNothingOfTheOverlay) {
    const int w = screenWidth(), h = screenHeight();
    const RECT screen{0, 0, w, h};
    const RECT probe{w / 2 - 30, h / 3 - 30, w / 2 + 30, h / 3 + 30};
    initSelectionState();
    // Nothing of the program is on screen yet.
    const std::vector<std::uint8_t> desktop = expectedBmp(screen);
    const std::vector<std::uint8_t> desktopAtProbe = expectedBmp(probe);
    test_screen::MessageBoxAnswerer answerer;
    using std::chrono::milliseconds;
    std::chrono::steady_clock::duration slowest{}, total{};
    int clean = 0;
    for (int capture = 1; capture <= kCaptures; ++capture) {
        SCOPED_TRACE(capture);
        startCapture();
        win32::CanvasControl* canvas = win32::findControlAs<win32::CanvasControl>(画板1);
        ASSERT_NE(canvas, nullptr);
        // The crosshair and circle through the probe, drawn as a pointer move draws them.
        POINT pointer{w / 2 + capture % 7, h / 3 + capture % 5};
        ::SendMessageW(canvas->hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(pointer.x, pointer.y));
        ASSERT_TRUE(waitForOverlayAlone(probe, desktopAtProbe)) << "the overlay never showed";

        auto start = std::chrono::steady_clock::now();
        ImageBytes image = captureScreenRegion({0, 0, w, h});
        auto took = std::chrono::steady_clock::now() - start;
        slowest = std::max(slowest, took);
        total += took;
        std::vector<std::uint8_t> seen = bytesOf(image);
        bool exact = seen == desktop;
        clean += exact;
        EXPECT_TRUE(exact) << "the capture is not the desktop: " << differences(seen, desktop, w, h)
                           << "; pointer at " << pointer.x << "," << pointer.y;
        closeWindow(OverlayWindow);
    }
    closeWindow(MainWindow);
    releaseCurrentPicture();
    releaseSelectionState();
    EXPECT_TRUE(answerer.answered().empty()) << "a capture failed";
    auto ms = [](auto duration) {
        return std::chrono::duration_cast<milliseconds>(duration).count();
    };
    std::printf("%d of %d captures exact; slowest capture %lld ms, mean %lld ms\n", clean,
                kCaptures, static_cast<long long>(ms(slowest)),
                static_cast<long long>(ms(total / kCaptures)));
}

}  // namespace
