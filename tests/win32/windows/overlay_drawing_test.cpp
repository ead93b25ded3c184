// What the overlay shows after pointer events: the inverted crosshair and
// circle over black, pixels touched an even number of times black again, and
// the selection inverted with the crosshair dark inside it, all of it laid at
// alpha 50 over the screen as it was before the overlay opened.

#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "import_redirect.h"
#include "main_window/main_window.h"
#include "overlay/overlay_window.h"
#include "platform/operations.h"
#include "platform/win32/controls/canvas_control.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/windowing/top_level_window.h"
#include "screen_pixels.h"

namespace {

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
        beneath_ = test_screen::screenGrid({0, 0, screenWidth(), screenHeight()});
        startCapture();
        canvas_ = win32::findControlAs<win32::CanvasControl>(画板1);
        ASSERT_NE(canvas_, nullptr);
    }
    void TearDown() override {
        if (HWND overlay = win32::windowHandle(OverlayWindow))
            ::SendMessageW(overlay, WM_CLOSE, 0, 0);
        // The main window it brings back would be on the next case's screen.
        if (HWND main = win32::windowHandle(MainWindow)) ::SendMessageW(main, WM_CLOSE, 0, 0);
    }
    // What the screen shows at (x, y).
    static Rgb shown(int x, int y) { return test_screen::screenGrid({x, y, x + 1, y + 1})[0]; }
    // The canvas's black or white at alpha 50 over what was on screen, channel
    // by channel (50·top + 205·beneath + 127) / 255.
    Rgb expected(std::uint32_t colour, int x, int y) const {
        Rgb under = beneath_[static_cast<std::size_t>(y) * screenWidth() + x];
        int top = colour == kWhite ? 255 : 0;
        auto blend = [top](std::uint8_t c) {
            return static_cast<std::uint8_t>((50 * top + 205 * c + 127) / 255);
        };
        return {blend(under.red), blend(under.green), blend(under.blue)};
    }
    win32::CanvasControl* canvas_ = nullptr;
    std::vector<Rgb> beneath_;
};

TEST_P(OverlayDrawing, ShowsTheWholeSequence) {
    const DrawingCase& c = GetParam();
    for (const Event& e : c.events)
        ::SendMessageW(canvas_->hwnd(), e.message, 0, MAKELPARAM(e.x, e.y));
    test_screen::pumpMessages();
    for (const PixelExpectation& p : c.pixels) {
        Rgb want = expected(p.colour, p.x, p.y), got = shown(p.x, p.y);
        EXPECT_EQ(got, want) << p.what << " at (" << p.x << "," << p.y << "): shown "
                             << int(got.red) << "," << int(got.green) << "," << int(got.blue)
                             << ", expected " << int(want.red) << "," << int(want.green) << ","
                             << int(want.blue);
    }
}

// The pointer as the system would have it, moved by no one but the program.
POINT fakePointer{};
BOOL WINAPI fakeGetCursorPos(POINT* at) {
    *at = fakePointer;
    return TRUE;
}
BOOL WINAPI moveWithoutTelling(int x, int y) {
    fakePointer = {x, y};
    return TRUE;
}

// An arrow key moves the pointer, and the crosshair goes with it even when the
// system says nothing of the move, as Wine on busy cores sometimes does not,
// and when the system's report of an earlier move comes after it.
class OverlayNudge : public OverlayDrawing {};

TEST_F(OverlayNudge, AnArrowKeyRedrawsTheCrosshairWhereItPutThePointer) {
    test_imports::Redirect<decltype(&fakeGetCursorPos)> position("user32.dll", "GetCursorPos",
                                                                 fakeGetCursorPos);
    test_imports::Redirect<decltype(&moveWithoutTelling)> move("user32.dll", "SetCursorPos",
                                                               moveWithoutTelling);
    ASSERT_TRUE(position.active() && move.active());
    fakePointer = {200, 150};
    ::SendMessageW(canvas_->hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(200, 150));
    for (WPARAM key : {WPARAM{VK_LEFT}, WPARAM{VK_DOWN}}) {
        MSG press{canvas_->hwnd(), WM_KEYDOWN, key, 1};
        EXPECT_TRUE(win32::takenByWindowKeys(press));
    }
    // The system's report of an earlier move, come late, as Wine's virtual
    // desktop sometimes sends it.
    ::PostMessageW(canvas_->hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(199, 150));
    const DWORD end = ::GetTickCount() + 400;
    while (static_cast<LONG>(end - ::GetTickCount()) > 0) {
        test_screen::pumpMessages();
        ::Sleep(10);
    }
    EXPECT_EQ(fakePointer.x, 199);
    EXPECT_EQ(fakePointer.y, 151);
    const PixelExpectation pixels[] = {{"the line through the new pointer", 199, 400, kWhite},
                                       {"where the line was", 200, 400, kBlack},
                                       {"the other line through it", 500, 151, kWhite},
                                       {"where that line was", 500, 150, kBlack}};
    for (const PixelExpectation& p : pixels)
        EXPECT_EQ(shown(p.x, p.y), expected(p.colour, p.x, p.y)) << p.what;
}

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
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

}  // namespace
