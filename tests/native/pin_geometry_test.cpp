/*
 * Checks the arithmetic behind a pinned picture: stepping its zoom and opacity, the largest zoom a
 * limit allows, where the window goes, and which border colour stands out. Zoom is a whole
 * percentage of the picture's own size throughout. The tests are mostly tables of hand-worked
 * cases, and the border tests build small bitmaps or lists of edge colours in memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "image/bmp_encoder.h"
#include "image/bmp_reader.h"
#include "pin/pin_border.h"
#include "pin/pin_geometry.h"
#include "test_images.h"

// Kept outside the unnamed namespace so that googletest's argument-dependent lookup finds it and a
// failed comparison shows the four edges.
inline void PrintTo(const Rect& r, std::ostream* out) {
    *out << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

namespace {

// One row serves both functions, which share the starting value and the steps but not the limits:
// zoom stays within 10 to 500, opacity within 20 to 100.
struct StepCase {
    int from;
    int steps;
    int zoom;
    int opacity;
};

// Steps add percentage points and do not compound: three down from 100 is 70. A start outside the
// range is pulled in, as with opacity 10, which becomes 20.
TEST(PinSteps, MoveByTenPercentAndStopAtTheLimits) {
    const StepCase cases[] = {
        {100, 1, 110, 100}, {100, -1, 90, 90},  {100, -3, 70, 70},   {10, -1, 10, 20},
        {20, -1, 10, 20},   {500, 1, 500, 100}, {490, 3, 500, 100},  {100, -20, 10, 20},
        {30, -1, 20, 20},   {50, 0, 50, 50},    {200, 30, 500, 100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zoomAfterSteps(c.from, c.steps), c.zoom) << c.from << " by " << c.steps;
        EXPECT_EQ(opacityAfterSteps(c.from, c.steps), c.opacity) << c.from << " by " << c.steps;
    }
}

struct CappedCase {
    int from;
    int steps;
    int largest;
    int zoom;
};

// A cap stops growth only: a pin already above it still shrinks, never jumps down.
TEST(PinSteps, NeverGrowPastTheLargestZoomYetShrinkFromAboveIt) {
    // Five steps up from 200 would be 250 and are cut to 230. With a cap of 60, a pin at 100 stays
    // at 100 when growing but goes to 90 when shrinking.
    const CappedCase cases[] = {
        {100, 1, 200, 110}, {190, 1, 200, 200}, {200, 1, 200, 200}, {200, 5, 230, 230},
        {100, 1, 100, 100}, {100, 1, 60, 100},  {100, -1, 60, 90},  {300, -1, 200, 290},
        {300, 1, 200, 300}, {10, 1, 10, 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zoomAfterSteps(c.from, c.steps, c.largest), c.zoom)
            << c.from << " by " << c.steps << " below " << c.largest;
}

struct LargestCase {
    const char* what;
    Size picture;
    Size limit;
    int zoom;
};

// The last argument, 1, is the border on each side, so 2 pixels are added to each dimension. At
// 200 % a picture 100 wide needs 202; with 201 available the answer drops a whole step to 190.
// When even 10 % is too large the result is still 10, so a caller can't take it as proof of a fit.
TEST(PinZoom, LargestZoomKeepsThePinAndItsBorderWithinTheLimit) {
    const LargestCase cases[] = {
        // 3840 * 420 % = 16128 (+2 border) fits 16384; 430 % is 16512.
        {"a 4K capture in the window limit", {3840, 2160}, {16384, 16384}, 420},
        {"a 4K capture on a 4K screen", {3840, 2160}, {3840, 2160}, 90},
        {"a 1080p capture on a 4K screen", {1920, 1080}, {3840, 2160}, 190},
        {"the border counts: exactly twice and two pixels", {100, 50}, {202, 102}, 200},
        {"the border counts: one pixel short", {100, 50}, {201, 102}, 190},
        {"height decides", {100, 400}, {10000, 1202}, 300},
        {"a small picture stops at the largest zoom", {10, 10}, {16384, 16384}, 500},
        {"nothing fits: the smallest zoom", {200000, 100}, {16384, 16384}, 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(largestZoomWithin(c.picture, c.limit, 1), c.zoom) << c.what;
}

TEST(PinZoom, SizeIsThePictureAtTheZoomRoundedAndNeverEmpty) {
    EXPECT_EQ(zoomedSize({200, 100}, 110), (Size{220, 110}));
    EXPECT_EQ(zoomedSize({1920, 1080}, 50), (Size{960, 540}));
    EXPECT_EQ(zoomedSize({15, 25}, 10), (Size{2, 3}));  // 1.5 and 2.5 round up
    // 10 % of 3 is 0.3, which rounds to 0 and is raised to 1 so that the window has a pixel to
    // show.
    EXPECT_EQ(zoomedSize({3, 3}, 10), (Size{1, 1}));
    EXPECT_EQ(zoomedSize({640, 480}, 500), (Size{3200, 2400}));
}

struct AroundCase {
    const char* what;
    Rect shown;
    int zoom;
    ScreenPoint pointer;
    Rect expected;
};

// The pointer's fraction of the shown rectangle is kept. In "a quarter in", 150 lies 50 of 200
// pixels from the left; at 200 % the width is 400, a quarter is 100, and the new left edge is 150
// - 100 = 50. The new size comes from the picture, not from the rectangle shown, which is why 100
// % after 200 % restores the first rectangle.
TEST(PinZoom, ThePointUnderThePointerStaysInPlace) {
    const Size picture{200, 100};
    const AroundCase cases[] = {
        {"top-left corner", {100, 100, 300, 200}, 110, {100, 100}, {100, 100, 320, 210}},
        {"bottom-right corner", {100, 100, 300, 200}, 110, {300, 200}, {80, 90, 300, 200}},
        {"centre", {100, 100, 300, 200}, 110, {200, 150}, {90, 95, 310, 205}},
        {"centre, smaller", {100, 100, 300, 200}, 90, {200, 150}, {110, 105, 290, 195}},
        {"a quarter in", {100, 100, 300, 200}, 200, {150, 125}, {50, 75, 450, 275}},
        {"from 200 % back", {50, 75, 450, 275}, 100, {150, 125}, {100, 100, 300, 200}},
        {"off-screen pin", {-300, -50, -100, 50}, 50, {-200, 0}, {-250, -25, -150, 25}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zoomedAround(c.shown, picture, c.zoom, c.pointer), c.expected) << c.what;
}

struct PlacementCase {
    const char* what;
    std::optional<Rect> captured;
    Rect expected;
};

// The captured region is used only if it has the picture's size and lies wholly on the displays
// taken together, so it may straddle two. Otherwise the picture is centred on home: 2880 - 100 =
// 2780 across and 540 - 50 = 490 down.
TEST(PinPlacement, AtTheCapturedRegionWhenOnTheDisplaysElseCentredOnHome) {
    const std::vector<Rect> displays = {{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}};
    // The second display, so that falling back to home can't be mistaken for using the first.
    const Rect home = displays[1];
    const Size picture{200, 100};
    const PlacementCase cases[] = {
        {"captured on the first display", Rect{30, 40, 230, 140}, {30, 40, 230, 140}},
        {"captured across both displays", Rect{1850, 500, 2050, 600}, {1850, 500, 2050, 600}},
        {"captured on the second display", Rect{3640, 980, 3840, 1080}, {3640, 980, 3840, 1080}},
        {"region now partly off the displays",
         Rect{3700, 1000, 3900, 1100},
         {2780, 490, 2980, 590}},
        {"region wholly off", Rect{5000, 0, 5200, 100}, {2780, 490, 2980, 590}},
        {"region of another size than the picture", Rect{30, 40, 231, 140}, {2780, 490, 2980, 590}},
        {"no region", std::nullopt, {2780, 490, 2980, 590}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pinPlacement(picture, c.captured, displays, home), c.expected) << c.what;
}

// Centring on a display does not clamp: (800 - 1000) / 2 = -100, so the excess is shared by both
// sides.
TEST(PinPlacement, APictureLargerThanItsDisplayIsCentredOverIt) {
    const std::vector<Rect> displays = {{0, 0, 800, 600}};
    EXPECT_EQ(pinPlacement({1000, 700}, std::nullopt, displays, displays[0]),
              (Rect{-100, -50, 900, 650}));
}

// A pin of the clipboard: centred on the pointer, kept inside the work area
// of the second display (a taskbar 40 pixels high along its bottom).
TEST(PinPlacement, CentredOnThePointerInsideTheWorkArea) {
    const Rect work{1920, 0, 3840, 1040};
    struct Case {
        const char* what;
        Size picture;
        ScreenPoint pointer;
        Rect expected;
    };
    // The rectangle is centred first and then shifted inside: above the taskbar the bottom would
    // be 1080, so it moves up by 40. A picture too large for the area keeps its left or top edge
    // at the area's edge and overhangs the other side.
    const Case cases[] = {
        {"in the middle", {200, 100}, {2500, 500}, {2400, 450, 2600, 550}},
        {"near the left edge", {200, 100}, {1950, 500}, {1920, 450, 2120, 550}},
        {"near the right edge", {200, 100}, {3800, 500}, {3640, 450, 3840, 550}},
        {"above the taskbar", {200, 100}, {2500, 1030}, {2400, 940, 2600, 1040}},
        {"at the top", {200, 100}, {2500, 3}, {2400, 0, 2600, 100}},
        {"odd sizes round down", {201, 101}, {2500, 500}, {2400, 450, 2601, 551}},
        {"wider than the area", {3000, 100}, {2500, 500}, {1920, 450, 4920, 550}},
        {"taller than the area", {200, 2000}, {2500, 500}, {2400, 0, 2600, 2000}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(centredInside(c.picture, c.pointer, work), c.expected) << c.what;
}

// The cast comes before the multiplication, so the pixel count is computed as size_t and not as
// int.
ImageBytes filled(int width, int height, Rgb colour) {
    std::vector<Rgb> grid(static_cast<std::size_t>(width) * height, colour);
    return encodeBmp24(width, height, grid);
}

TEST(PinBorder, EdgePixelsAreTheFourSidesOnce) {
    // 3 x 3 with a distinct centre: the centre is no edge pixel.
    std::vector<Rgb> grid(9, Rgb{10, 20, 30});
    // Indexes run row by row from the top, so 4 is the centre of the 3 × 3 grid and 2 the
    // top-right corner. That corner belongs to two sides but must be counted once, leaving 9 - 1 =
    // 8 edge pixels.
    grid[4] = Rgb{200, 0, 0};
    grid[2] = Rgb{1, 2, 3};  // top-right corner
    ImageBytes image = encodeBmp24(3, 3, grid);
    std::vector<Rgb> edge = edgePixels(*readBmp24(image.bytes()));
    EXPECT_EQ(edge.size(), 8u);
    EXPECT_EQ(std::count(edge.begin(), edge.end(), Rgb{200, 0, 0}), 0);
    EXPECT_EQ(std::count(edge.begin(), edge.end(), Rgb{1, 2, 3}), 1);
    // A single pixel is all four sides at once and must still appear only once.
    ImageBytes single = filled(1, 1, Rgb{5, 6, 7});
    EXPECT_EQ(edgePixels(*readBmp24(single.bytes())), (std::vector<Rgb>{{5, 6, 7}}));
}

// Blue is expected wherever it shows up, orange when the edge is bluish, and magenta when both
// would blend in. The bluish edge is only near the border's blue, so an exact match is not what
// rules a colour out.
TEST(PinBorder, StandsApartFromTheEdge) {
    const Rgb blue{0, 120, 215}, orange{255, 128, 0}, magenta{230, 0, 230};
    struct Case {
        const char* what;
        std::vector<Rgb> edge;
        Rgb expected;
    };
    const Case cases[] = {
        {"white page", std::vector<Rgb>(40, Rgb{255, 255, 255}), blue},
        {"black page", std::vector<Rgb>(40, Rgb{0, 0, 0}), blue},
        {"a blue edge", std::vector<Rgb>(40, Rgb{10, 110, 200}), orange},
        {"blue and orange halves",
         [] {
             // Half the edge is the border's blue itself and half is close to its orange, so
             // either colour would be lost along 20 of the 40 pixels.
             std::vector<Rgb> edge(20, Rgb{0, 120, 215});
             edge.insert(edge.end(), 20, Rgb{250, 130, 10});
             return edge;
         }(),
         magenta},
    };
    for (const auto& c : cases) EXPECT_EQ(borderColorFor(c.edge), c.expected) << c.what;
}

}  // namespace
