/*
 * Checks the selection made by dragging: a press sets the anchor, moves update it, and the choice
 * is a rectangle or nothing. State lives in globals, a text that says whether a drag is on and
 * four rectangles, one for each corner the drag may start from. The fixture therefore releases and
 * sets them up again around each test. Some tests go through press and move, while others write
 * the globals directly to pin down which of them decide.
 */
#include "overlay/selection_tracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "overlay/selection_state.h"

namespace {

struct Point {
    int x;
    int y;
};

class SelectionTest : public testing::Test {
  protected:
    // Released first, so a test starts clear whatever ran before it.
    void SetUp() override {
        releaseSelectionState();
        initSelectionState();
    }
    void TearDown() override { releaseSelectionState(); }
};

// Leaves the drag open, with no reset, so the caller can choose or press again. A failed ASSERT
// ends only this helper, not the test that called it.
void drag(Point press, const std::vector<Point>& moves) {
    beginSelection(press.x, press.y);
    for (const Point& move : moves) ASSERT_TRUE(updateSelection(move.x, move.y));
}

struct DragCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    std::string name;
    Point press;
    std::vector<Point> moves;
    // Ordered left, top, right, bottom whichever way the drag went; nothing when it has no width
    // or no height.
    std::optional<Rect> chosen;
};

// GoogleTest finds this by its name and prints the case's name in place of its raw bytes.
void PrintTo(const DragCase& drag, std::ostream* out) {
    *out << drag.name;
}

// SelectionTest is already a testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SelectionDrag : public testing::WithParamInterface<DragCase>, public SelectionTest {};

TEST_P(SelectionDrag, ChoosesTheRectangleOfTheLastMove) {
    const DragCase& c = GetParam();
    drag(c.press, c.moves);
    EXPECT_TRUE(isSelecting());
    EXPECT_EQ(chooseSelection(), c.chosen);
}

// The wandering cases cross other quadrants before the last move, whose rectangle alone must
// count: the first goes left above, right above and left below, then ends one pixel right below
// for a 1 x 1 choice.
INSTANTIATE_TEST_SUITE_P(
    Directions, SelectionDrag,
    testing::Values(
        DragCase{"right_below", {100, 50}, {{130, 90}}, Rect{100, 50, 130, 90}},
        DragCase{"left_above", {100, 50}, {{40, 20}}, Rect{40, 20, 100, 50}},
        DragCase{"left_below", {100, 50}, {{40, 90}}, Rect{40, 50, 100, 90}},
        DragCase{"right_above", {100, 50}, {{130, 20}}, Rect{100, 20, 130, 50}},
        DragCase{"wanders_then_right_below",
                 {100, 50},
                 {{10, 10}, {300, 5}, {20, 200}, {101, 51}},
                 Rect{100, 50, 101, 51}},
        DragCase{"wanders_then_left_above", {100, 50}, {{200, 200}, {0, 0}}, Rect{0, 0, 100, 50}},
        DragCase{
            "wanders_then_left_below", {100, 50}, {{200, 10}, {99, 51}}, Rect{99, 50, 100, 51}},
        DragCase{"wanders_then_right_above", {100, 50}, {{0, 90}, {150, 0}}, Rect{100, 0, 150, 50}},
        DragCase{"from_origin", {0, 0}, {{1920, 1080}}, Rect{0, 0, 1920, 1080}},
        DragCase{"negative_coordinates", {-10, -20}, {{-30, -40}}, Rect{-30, -40, -10, -20}},
        DragCase{"same_row_right", {100, 50}, {{180, 50}}, std::nullopt},
        DragCase{"same_row_left", {100, 50}, {{20, 50}}, std::nullopt},
        DragCase{"same_column_down", {100, 50}, {{100, 90}}, std::nullopt},
        DragCase{"same_column_up", {100, 50}, {{100, 10}}, std::nullopt},
        DragCase{"back_to_the_press", {100, 50}, {{150, 80}, {100, 50}}, std::nullopt}),
    [](const auto& info) { return info.param.name; });

// With the first anchor kept, the left edge would be 100 and not 250.
TEST_F(SelectionTest, SecondPressMovesTheAnchor) {
    drag({100, 50}, {{150, 80}});
    drag({300, 200}, {{250, 260}});
    EXPECT_EQ(chooseSelection(), (Rect{250, 200, 300, 260}));
}

TEST_F(SelectionTest, ResetZeroesAllRectanglesAndGoesIdle) {
    drag({100, 50}, {{150, 80}});
    resetSelection();

    EXPECT_FALSE(isSelecting());
    EXPECT_EQ(selectionState, L"");
    EXPECT_EQ(rectFromTopLeft, Rect{});
    EXPECT_EQ(rectFromBottomRight, Rect{});
    EXPECT_EQ(rectFromTopRight, Rect{});
    EXPECT_EQ(rectFromBottomLeft, Rect{});
    EXPECT_EQ(chooseSelection(), std::nullopt);
}

// No drag came before, so this covers the rectangles as they are set up at the start.
TEST_F(SelectionTest, PressWithoutMoveChoosesNothingOnFirstOpening) {
    beginSelection(100, 50);
    EXPECT_EQ(chooseSelection(), std::nullopt);
}

TEST_F(SelectionTest, PressWithoutMoveChoosesNothingAfterAnEarlierDrag) {
    drag({10, 10}, {{400, 300}});
    resetSelection();
    beginSelection(100, 50);
    EXPECT_EQ(chooseSelection(), std::nullopt);
}

// Even without a reset in between, a fresh press must drop the old drag.
TEST_F(SelectionTest, SecondPressWithoutMoveDropsTheOldDrag) {
    drag({10, 10}, {{400, 300}});
    beginSelection(100, 50);
    EXPECT_EQ(chooseSelection(), std::nullopt);
}

// The second reset stands for a release with no press: resetting when idle must be harmless.
TEST_F(SelectionTest, ReleaseWithoutPressAfterAnEarlierDragChoosesNothing) {
    drag({10, 10}, {{400, 300}});
    resetSelection();
    resetSelection();
    EXPECT_EQ(chooseSelection(), std::nullopt);
}

TEST_F(SelectionTest, MovesWhileIdleChangeNothing) {
    drag({10, 10}, {{40, 30}});
    resetSelection();
    // Written after the reset, which would have zeroed them, so that any write by the idle move
    // shows.
    rectFromTopLeft = Rect{1, 2, 3, 4};
    rectFromBottomRight = Rect{5, 6, 7, 8};
    rectFromTopRight = Rect{9, 10, 11, 12};
    rectFromBottomLeft = Rect{13, 14, 15, 16};

    EXPECT_FALSE(updateSelection(500, 600));

    EXPECT_FALSE(isSelecting());
    EXPECT_EQ(rectFromTopLeft, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(rectFromBottomRight, (Rect{5, 6, 7, 8}));
    EXPECT_EQ(rectFromTopRight, (Rect{9, 10, 11, 12}));
    EXPECT_EQ(rectFromBottomLeft, (Rect{13, 14, 15, 16}));
}

// The whole text is compared: a shorter one, one with a trailing blank and one for another button
// all leave moves ignored.
TEST_F(SelectionTest, OnlyTheExactStateCountsAsSelecting) {
    for (const wchar_t* state : {L"", L"左键", L"左键按下 ", L"右键按下"}) {
        selectionState = state;
        EXPECT_FALSE(isSelecting()) << "state of length " << selectionState.size();
        EXPECT_FALSE(updateSelection(1, 1));
    }
    selectionState = kSelectingState;
    EXPECT_TRUE(isSelecting());
}

// The choice reads the top-left and top-right rectangles only: the other two
// are what gets copied out.
TEST_F(SelectionTest, ChoiceIsDecidedByTopLeftAndTopRightFields) {
    rectFromTopLeft = Rect{50, 60, 10, 20};  // right-left and bottom-top both negative
    rectFromBottomRight = Rect{7, 7, 7, 7};
    // The rectangle is returned as it stands, even with no area, which shows that only the
    // top-left one was tested.
    EXPECT_EQ(chooseSelection(), (Rect{7, 7, 7, 7}));

    // Zeroed so that the first pair no longer decides and the top-right rectangle is looked at: 20
    // - 50 and 5 - 10 are both negative, which picks the bottom-left one.
    rectFromTopLeft = Rect{};
    rectFromTopRight = Rect{50, 10, 20, 5};
    rectFromBottomLeft = Rect{3, 3, 3, 3};
    EXPECT_EQ(chooseSelection(), (Rect{3, 3, 3, 3}));
}

}  // namespace
