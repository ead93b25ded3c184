// What the overlay's canvas shows after pointer events: the inverted crosshair
// and circle over black, pixels touched an even number of times black again,
// and the selection inverted with the crosshair dark inside it.

#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "overlay/overlay_window.h"
#include "platform/operations.h"
#include "platform/win32/controls/canvas_control.h"
#include "platform/win32/foundation/open_windows.h"

namespace {

// Each case is a short script: the fixture loads the overlay and finds its canvas, the one
// parameterised test sends the case's events straight to the canvas window, and the listed pixels
// are then looked up in the canvas's own buffer. SendMessageW returns after the window procedure
// has handled the message, so the events take effect in order without a message loop. The colours
// follow from counting inversions over black: an odd count gives white, an even one black.
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;

struct Event {
    UINT message;
    int x;
    int y;
};

struct PixelExpectation {
    const char* what;
    int x;
    int y;
    std::uint32_t colour;
};

struct DrawingCase {
    const char* name;
    std::vector<Event> events;
    std::vector<PixelExpectation> pixels;
};

class OverlayDrawing : public testing::TestWithParam<DrawingCase> {
  protected:
    void SetUp() override {
        loadWindow(OverlayWindow);
        canvas_ = win32::findControlAs<win32::CanvasControl>(画板1);
        // A fatal failure here makes gtest skip the test body, so the body can use canvas_
        // unchecked; TearDown still runs.
        ASSERT_NE(canvas_, nullptr);
    }
    void TearDown() override {
        if (HWND overlay = static_cast<HWND>(windowHandle(OverlayWindow).value))
            ::SendMessageW(overlay, WM_CLOSE, 0, 0);
    }
    // Rows lie one after another, so in a buffer 640 wide (200, 150) is element 150 * 640 + 200 =
    // 96200. The mask drops the top byte, which is no part of the colour. There is no bounds
    // check: a case must name points inside the buffer.
    std::uint32_t pixel(int x, int y) const {
        return canvas_->bufferPixels()[y * canvas_->bufferSize().cx + x] & 0xFFFFFF;
    }
    win32::CanvasControl* canvas_ = nullptr;
};

TEST_P(OverlayDrawing, ShowsTheWholeSequence) {
    const DrawingCase& c = GetParam();
    // MAKELPARAM keeps the low 16 bits, so -20 travels as 0xFFEC and is negative again only when
    // read as a signed short. wParam is 0: even the moves of a drag carry no MK_LBUTTON.
    for (const Event& e : c.events)
        ::SendMessageW(canvas_->hwnd(), e.message, 0, MAKELPARAM(e.x, e.y));
    for (const PixelExpectation& p : c.pixels)
        EXPECT_EQ(pixel(p.x, p.y), p.colour) << p.what << " at (" << p.x << "," << p.y << ")";
}

// At (200, 150) four lines start, so the pointer's pixel is inverted four times and is black; on
// the left edge three remain (white), in the corner two (black). A drag from (300, 250) to (100,
// 100) selects columns 100 to 299 and rows 100 to 249, leaving out the press point's own column
// and row.
const DrawingCase kCases[] = {
    {"idle",
     {{WM_MOUSEMOVE, 50, 40}, {WM_MOUSEMOVE, 200, 150}},
     {{"pointer, where four lines start", 200, 150, kBlack},
      {"left line", 100, 150, kWhite},
      {"top line", 200, 60, kWhite},
      {"right line", 600, 150, kWhite},
      {"bottom line", 200, 400, kWhite},
      {"circle crossing the left line", 190, 150, kBlack},
      {"left line inside the circle", 195, 150, kWhite},
      {"background", 320, 300, kBlack},
      {"nothing left of the earlier position", 50, 40, kBlack},
      {"nor of its lines", 50, 300, kBlack}}},
    {"on the left edge",
     {{WM_MOUSEMOVE, 0, 150}},
     {{"pointer inverted three times", 0, 150, kWhite}, {"right line", 40, 150, kWhite}}},
    {"in the corner",
     {{WM_MOUSEMOVE, 0, 0}},
     {{"pointer inverted twice", 0, 0, kBlack}, {"right line", 30, 0, kWhite}}},
    {"press without a move draws nothing new",
     {{WM_MOUSEMOVE, 200, 150}, {WM_LBUTTONDOWN, 200, 150}},
     {{"left line still there", 100, 150, kWhite}, {"below-right still black", 260, 220, kBlack}}},
    {"dragging up and to the left",
     {{WM_MOUSEMOVE, 300, 250},
      {WM_LBUTTONDOWN, 300, 250},
      {WM_MOUSEMOVE, 200, 180},
      {WM_MOUSEMOVE, 100, 100}},
     {{"selection interior", 150, 150, kWhite},
      {"selection's right column", 299, 200, kWhite},
      {"selection's bottom row", 200, 249, kWhite},
      {"just outside the selection", 300, 200, kBlack},
      {"crosshair inside the selection", 200, 100, kBlack},
      {"crosshair inside the selection", 100, 200, kBlack},
      {"crosshair outside the selection", 50, 100, kWhite},
      {"background beyond", 400, 330, kBlack}}},
    {"dragging past the top-left corner, where positions are negative",
     {{WM_MOUSEMOVE, 300, 250}, {WM_LBUTTONDOWN, 300, 250}, {WM_MOUSEMOVE, -20, -30}},
     {{"selection interior", 150, 150, kWhite},
      {"selection at the corner", 2, 2, kWhite},
      {"right of the selection", 350, 200, kBlack},
      {"below the selection", 150, 300, kBlack}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, OverlayDrawing, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DrawingCase>& info) {
                             // gtest accepts only letters, digits and underscores here, so "in the
                             // corner" becomes "in_the_corner". Case names must still differ after
                             // that replacement.
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

}  // namespace
