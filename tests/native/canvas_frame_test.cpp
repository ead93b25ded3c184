// The area a canvas redraws between two frames must hold every pixel that can
// differ; the joined pieces it shows must still cover all of it.

#include "platform/canvas_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Right and bottom are exclusive: the last pixel is (199, 119).
const Rect kCanvas{0, 0, 200, 120};

// Uses the same half-open edges, so a point on the right or bottom edge of a rectangle is outside
// it. An empty list covers nothing.
bool covers(const std::vector<Rect>& area, int x, int y) {
    for (const Rect& r : area)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

// Every pixel inside `shape` (inclusive box) must be covered.
void expectCovered(const std::vector<Rect>& area, Rect shape, const char* what) {
    // The loop stops before right and bottom, so {0, 40, 51, 41} means the pixels 0 to 50 of row
    // 40. Parts off the canvas are skipped. A failing ASSERT leaves only this helper, and the
    // calling test goes on.
    for (int y = std::max(shape.top, 0); y < std::min(shape.bottom, kCanvas.bottom); ++y)
        for (int x = std::max(shape.left, 0); x < std::min(shape.right, kCanvas.right); ++x)
            ASSERT_TRUE(covers(area, x, y)) << what << ": (" << x << "," << y << ") left out";
}

CanvasOp line(int x1, int y1, int x2, int y2) {
    return {CanvasOpKind::line, x1, y1, x2, y2};
}
// A filled box; its right and bottom are exclusive, so the last column of filled(20, 20, 100, 80)
// is 99.
CanvasOp filled(int l, int t, int r, int b) {
    return {CanvasOpKind::rectangle, l, t, r, b, BrushStyle::solid};
}

TEST(ChangedArea, HoldsWhatEitherFrameDrewWhereTheyDiffer) {
    // Each frame is a corner of two lines, and the second frame moves it by (10, 5). Both the old
    // and the new place need redrawing.
    std::vector<CanvasOp> before = {line(50, 40, 0, 40), line(50, 40, 50, 0)};
    std::vector<CanvasOp> after = {line(60, 45, 0, 45), line(60, 45, 60, 0)};
    auto area = changedArea(before, after, kCanvas);
    expectCovered(area, {0, 40, 51, 41}, "old horizontal line");
    expectCovered(area, {0, 45, 61, 46}, "new horizontal line");
    expectCovered(area, {50, 0, 51, 41}, "old vertical line");
    expectCovered(area, {60, 0, 61, 46}, "new vertical line");
    // Without this, an area that was simply the whole canvas would pass.
    EXPECT_FALSE(covers(area, 150, 100)) << "far from every shape";
}

TEST(ChangedArea, IsEmptyForIdenticalFrames) {
    std::vector<CanvasOp> frame = {line(5, 5, 100, 5), filled(10, 10, 80, 60)};
    EXPECT_TRUE(changedArea(frame, frame, kCanvas).empty());
}

TEST(ChangedArea, GrowingSelectionRedrawsOnlyTheNewStripAndOutlines) {
    // Column 99 is outline before and interior after, and column 119 is the new outline, so both
    // must be redrawn along with the strip from 100 to 119.
    auto area = changedArea({filled(20, 20, 100, 80)}, {filled(20, 20, 120, 80)}, kCanvas);
    expectCovered(area, {100, 20, 120, 80}, "newly selected strip");
    expectCovered(area, {99, 20, 100, 80}, "old right outline");
    expectCovered(area, {119, 20, 120, 80}, "new right outline");
    EXPECT_FALSE(covers(area, 60, 50)) << "the interior both frames invert alike";
}

TEST(ChangedArea, OperationsOnlyInOneFrameAreRedrawn) {
    // With nothing to pair it with, the whole box has changed, interior included.
    auto area = changedArea({}, {filled(30, 30, 60, 50)}, kCanvas);
    expectCovered(area, {30, 30, 60, 50}, "a selection that appears");
    area = changedArea({line(0, 100, 199, 100)}, {}, kCanvas);
    expectCovered(area, {0, 100, 200, 101}, "a line that goes");
}

TEST(Coalesce, JoinsNearPiecesAndStillCoversEverything) {
    // The box around the two rows holds 600 pixels against their own 400, a small cost beside
    // 4096. The column crosses both.
    std::vector<Rect> pieces = {{0, 40, 200, 41}, {0, 42, 200, 43}, {150, 0, 151, 120}};
    auto joined = coalesce(pieces, 64 * 64);
    // Asks only for some joining and leaves the final number open.
    EXPECT_LT(joined.size(), pieces.size());
    for (const Rect& piece : pieces) expectCovered(joined, piece, "a piece");
}

TEST(Coalesce, KeepsFarPiecesApart) {
    // One box around both would hold 190 * 110 = 20900 pixels for pieces of 100 each.
    std::vector<Rect> pieces = {{0, 0, 10, 10}, {180, 100, 190, 110}};
    EXPECT_EQ(coalesce(pieces, 64).size(), 2u);
}

// Two rectangles, how many pieces must remain of a without b, and the pixels those hold together.
struct SubtractCase {
    Rect a, b;
    std::size_t pieces;
    long long area;
};

TEST(Subtract, LeavesExactlyThePartOfAOutsideB) {
    // The hole leaves 100 - 9 = 91 pixels in four pieces. In the last case b reaches past a on
    // three sides, and only the 5 x 10 left half remains.
    const SubtractCase cases[] = {
        {{0, 0, 10, 10}, {20, 20, 30, 30}, 1, 100},  // apart
        {{0, 0, 10, 10}, {0, 0, 10, 10}, 0, 0},      // equal
        {{0, 0, 10, 10}, {3, 3, 6, 6}, 4, 91},       // hole in the middle
        {{0, 0, 10, 10}, {5, -5, 20, 20}, 1, 50},    // right half cut
    };
    for (const SubtractCase& c : cases) {
        std::vector<Rect> out;
        subtract(c.a, c.b, out);
        long long total = 0;
        for (const Rect& r : out) {
            // The total alone could hide a piece that lies in the wrong place, so each piece is
            // also tested against b below.
            total += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
            EXPECT_TRUE(intersect(r, c.b).empty());
        }
        EXPECT_EQ(out.size(), c.pieces);
        EXPECT_EQ(total, c.area);
    }
}

}  // namespace
