// The overlay's canvas redraws and shows only what can change between frames.
// After every pointer move, its buffer must equal a full redraw of the same
// frame from a cleared canvas, and what the window shows that redraw laid at
// alpha 50 over the screen as it was before the overlay opened.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "main_window/main_window.h"
#include "overlay/overlay_window.h"
#include "platform/operations.h"
#include "platform/win32/controls/canvas_control.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/foundation/unique_handles.h"
#include "screen_pixels.h"

namespace {

using win32::CanvasControl;

// What the window shows, read back as 32-bit pixels, top row first.
std::vector<std::uint32_t> windowPixels(HWND hwnd, SIZE size) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB};
    void* bits = nullptr;
    win32::unique_hdc_window window(hwnd);
    win32::unique_hdc_mem memory(::CreateCompatibleDC(window.get()));
    win32::unique_hbitmap bitmap(
        ::CreateDIBSection(memory.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap) return {};
    win32::unique_select_object selected(memory.get(), bitmap.get());
    ::BitBlt(memory.get(), 0, 0, size.cx, size.cy, window.get(), 0, 0, SRCCOPY);
    ::GdiFlush();
    auto* p = static_cast<std::uint32_t*>(bits);
    std::vector<std::uint32_t> out(p, p + static_cast<std::size_t>(size.cx) * size.cy);
    for (auto& pixel : out) pixel &= 0x00FFFFFF;
    return out;
}

// A black-and-white frame as it looks at alpha 50 over `beneath`, worked out
// channel by channel as (50·top + 205·beneath + 127) / 255.
std::vector<std::uint32_t> overScreen(const std::vector<std::uint32_t>& frame,
                                      const std::vector<Rgb>& beneath) {
    std::vector<std::uint32_t> out(frame.size());
    auto blend = [](std::uint32_t top, std::uint8_t under) {
        return static_cast<std::uint32_t>((50 * (top & 0xFF) + 205 * under + 127) / 255);
    };
    for (std::size_t i = 0; i < frame.size(); ++i)
        out[i] = blend(frame[i] >> 16, beneath[i].red) << 16 |
                 blend(frame[i] >> 8, beneath[i].green) << 8 | blend(frame[i], beneath[i].blue);
    return out;
}

std::size_t countDifferences(const std::uint32_t* a, const std::vector<std::uint32_t>& b) {
    std::size_t differences = 0;
    for (std::size_t i = 0; i < b.size(); ++i)
        differences += (a[i] & 0x00FFFFFF) != (b[i] & 0x00FFFFFF);
    return differences;
}

struct PointerStep {
    UINT message;
    int x;
    int y;
};

class CanvasEquivalence : public testing::Test {
  protected:
    void SetUp() override {
        beneath_ = test_screen::screenGrid({0, 0, screenWidth(), screenHeight()});
        startCapture();
        canvas_ = win32::findControlAs<win32::CanvasControl>(画板1);
        ASSERT_NE(canvas_, nullptr);
        size_ = canvas_->bufferSize();
        ASSERT_EQ(size_.cx, screenWidth());
        ASSERT_EQ(size_.cy, screenHeight());
        pumpMessages();  // the first paint of the shown overlay
    }
    void TearDown() override {
        if (HWND overlay = win32::windowHandle(OverlayWindow))
            ::SendMessageW(overlay, WM_CLOSE, 0, 0);
        // The main window it brings back would be on the next case's screen.
        if (HWND main = win32::windowHandle(MainWindow)) ::SendMessageW(main, WM_CLOSE, 0, 0);
    }

    static void pumpMessages() {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
    }

    void send(const PointerStep& step) {
        WPARAM keys = step.message == WM_MOUSEMOVE && selecting_ ? MK_LBUTTON : 0;
        if (step.message == WM_LBUTTONDOWN) selecting_ = true;
        ::SendMessageW(canvas_->hwnd(), step.message, keys, MAKELPARAM(step.x, step.y));
    }

    // Sends each step and, after every one, checks buffer and window against a
    // full redraw. Reports the first step that differs.
    void expectEquivalent(const std::vector<PointerStep>& steps, bool checkWindowEachStep) {
        std::vector<std::uint32_t> reference;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            send(steps[i]);
            canvas_->renderFromScratch(canvas_->currentFrame(), reference);
            ASSERT_EQ(reference.size(), static_cast<std::size_t>(size_.cx) * size_.cy);
            ASSERT_EQ(countDifferences(canvas_->bufferPixels(), reference), 0u)
                << "buffer differs after step " << i << " at (" << steps[i].x << "," << steps[i].y
                << ")";
            if (checkWindowEachStep || i + 1 == steps.size()) {
                std::vector<std::uint32_t> shown = windowPixels(canvas_->hwnd(), size_);
                ASSERT_EQ(countDifferences(shown.data(), overScreen(reference, beneath_)), 0u)
                    << "window differs after step " << i << " at (" << steps[i].x << ","
                    << steps[i].y << ")";
            }
        }
    }

    CanvasControl* canvas_ = nullptr;
    SIZE size_{};
    bool selecting_ = false;
    std::vector<Rgb> beneath_;
};

// A path that visits the corners, the edges and the middle, in steps of
// varied length, so that shapes cross and leave the canvas.
std::vector<PointerStep> wanderingMoves(int width, int height, int count, int seed) {
    std::vector<PointerStep> steps;
    int x = width / 2, y = height / 2;
    unsigned state = static_cast<unsigned>(seed) * 2654435761u + 1;
    const POINT corners[] = {{0, 0}, {width - 1, 0}, {0, height - 1}, {width - 1, height - 1}};
    for (int i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        if (i % 25 == 0) {
            POINT corner = corners[(state >> 8) % 4];
            x = corner.x;
            y = corner.y;
        } else {
            int stepX = static_cast<int>((state >> 4) % 61) - 30;
            int stepY = static_cast<int>((state >> 12) % 61) - 30;
            x = std::clamp(x + stepX * ((i % 7) + 1), 0, width - 1);
            y = std::clamp(y + stepY * ((i % 5) + 1), 0, height - 1);
        }
        steps.push_back({WM_MOUSEMOVE, x, y});
    }
    return steps;
}

TEST_F(CanvasEquivalence, IdleMovesMatchAFullRedraw) {
    std::vector<PointerStep> steps = {{WM_MOUSEMOVE, 0, 0},
                                      {WM_MOUSEMOVE, 5, 0},
                                      {WM_MOUSEMOVE, 0, 7},
                                      {WM_MOUSEMOVE, size_.cx - 1, size_.cy - 1},
                                      {WM_MOUSEMOVE, size_.cx - 1, 3},
                                      {WM_MOUSEMOVE, 9, size_.cy - 1}};
    auto wander = wanderingMoves(size_.cx, size_.cy, 150, 1);
    steps.insert(steps.end(), wander.begin(), wander.end());
    expectEquivalent(steps, true);
}

TEST_F(CanvasEquivalence, DraggingInEveryDirectionMatchesAFullRedraw) {
    int cx = size_.cx / 2, cy = size_.cy / 2;
    std::vector<PointerStep> steps = {{WM_MOUSEMOVE, cx, cy}, {WM_LBUTTONDOWN, cx, cy}};
    const POINT targets[] = {{cx + 200, cy + 150},
                             {cx - 220, cy - 130},
                             {cx - 180, cy + 170},
                             {cx + 240, cy - 160},
                             {size_.cx - 1, size_.cy - 1},
                             {0, 0},
                             {cx, cy + 90},
                             {cx + 90, cy},
                             {size_.cx - 1, 0},
                             {0, size_.cy - 1}};
    // Walk to each target in a few steps, crossing the press row and column.
    POINT at{cx, cy};
    for (POINT target : targets) {
        for (int k = 1; k <= 8; ++k)
            steps.push_back(
                {WM_MOUSEMOVE, at.x + (target.x - at.x) * k / 8, at.y + (target.y - at.y) * k / 8});
        at = target;
    }
    // A second press moves the anchor while selecting.
    steps.push_back({WM_LBUTTONDOWN, cx / 2, cy / 2});
    auto wander = wanderingMoves(size_.cx, size_.cy, 120, 2);
    steps.insert(steps.end(), wander.begin(), wander.end());
    expectEquivalent(steps, true);
}

}  // namespace
