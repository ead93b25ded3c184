// Text, step markers and mosaics in the editor's model: numbering through
// add, delete and undo; a text box that commits nothing; the areas a change
// can touch.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "editor/edit_session.h"
#include "editor/mark_geometry.h"
#include "marks/mark_sizes.h"
#include "marks/marks.h"

namespace {

// Slack in picture pixels handed to press and startTextEditAt. The hitsMark checks below pass 0
// instead, so they test a mark's exact edge.
constexpr float kTolerance = 3;
// What a new editor draws with: the first preset colour, red.
constexpr Rgb kStartingRed{0xE5, 0x39, 0x35};

// Press and release at one point with no drag between. What it does depends on the current tool:
// the step tool places a marker, select picks the mark there, and mosaic makes nothing because the
// box has no extent.
void click(EditSession& session, MarkPoint at) {
    session.press(at, kTolerance);
    session.release(at, 0);
}

// stepNumbers yields numbers in mark order, and zeros are dropped here, so a rectangle lying
// between markers leaves no gap in the list the tests compare.
std::vector<int> markerNumbers(const EditSession& session) {
    std::vector<int> numbers;
    for (int n : stepNumbers(session.document().marks()))
        if (n) numbers.push_back(n);
    return numbers;
}

// std::get throws std::bad_variant_access when the mark holds another shape, so pass step markers
// only.
MarkPoint centreOf(const MarkRef& mark) {
    return std::get<StepMark>(mark->shape).centre;
}

// Right and bottom edges are exclusive, and an empty list of rectangles covers nothing.
bool covers(const std::vector<Rect>& area, MarkPoint p) {
    return std::any_of(area.begin(), area.end(), [&](const Rect& r) {
        return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
    });
}

// The marks end up in the order marker, rectangle, marker, marker. The rectangle sits at index 1
// to show that numbering counts markers, not positions in the list.
TEST(StepMarkers, DeletingTheSecondRenumbersTheThirdAndUndoGivesThe3Back) {
    EditSession session;
    session.setTool(EditorTool::step);
    click(session, {20, 20});
    session.setTool(EditorTool::rectangle);
    session.press({100, 0}, kTolerance);
    session.release({140, 30}, 0);
    session.setTool(EditorTool::step);
    click(session, {60, 20});
    click(session, {100, 80});
    ASSERT_EQ(markerNumbers(session), (std::vector<int>{1, 2, 3}));

    // A copy, taken before the deletion, because changedMarkArea needs the marks as they were as
    // well as the marks shown afterwards.
    const std::vector<MarkRef> before = session.shownMarks();
    session.setTool(EditorTool::select);
    click(session, {60, 20});
    ASSERT_TRUE(session.selection());
    session.deleteSelection();
    EXPECT_EQ(markerNumbers(session), (std::vector<int>{1, 2}));
    const MarkRef& third = session.document().marks().back();
    // x = 100 proves that the last mark is the old third marker, now numbered 2. The area check
    // after it asks for that marker's centre, so comparing mark objects alone would not be enough
    // to pass.
    EXPECT_EQ(centreOf(third).x, 100);
    // The third marker's object did not change, but its digit did.
    EXPECT_TRUE(covers(changedMarkArea(before, session.shownMarks()), {100, 80}));

    ASSERT_TRUE(session.undo());
    EXPECT_EQ(markerNumbers(session), (std::vector<int>{1, 2, 3}));
    // Index 2 is where the deleted marker stood, after the rectangle. Undo must put it back there:
    // appended at the end, it would come back as number 3 instead of 2.
    EXPECT_EQ(centreOf(session.document().marks()[2]).x, 60);
    ASSERT_TRUE(session.redo());
    EXPECT_EQ(markerNumbers(session), (std::vector<int>{1, 2}));
}

TEST(StepMarkers, AClickPlacesOneAtThePointInTheCurrentColourAndSize) {
    EditSession session;
    session.setTool(EditorTool::step);
    // Width 8 gives a marker 44 across, so a radius of 22. The hit checks below sit just within it
    // at 21 and just beyond it at 24.
    session.setWidth(8);
    click(session, {30, 40});
    ASSERT_EQ(session.document().marks().size(), 1u);
    const MarkRef& marker = session.document().marks()[0];
    EXPECT_EQ(centreOf(marker), (MarkPoint{30, 40}));
    EXPECT_EQ(marker->color, kStartingRed);
    // Taken anywhere inside its circle of 44, not outside it.
    EXPECT_TRUE(hitsMark(*marker, {30 + 21, 40}, 0));
    EXPECT_FALSE(hitsMark(*marker, {30 + 24, 40}, 0));
    const Rect bounds = markBounds(*marker);
    // Only a lower limit on the size: the bounds may reach past the circle but must not cut it, or
    // part of a marker could be missed when repainting.
    EXPECT_LE(bounds.left, 30 - 22);
    EXPECT_GE(bounds.right, 30 + 22);
}

TEST(TextMarks, AnEmptyCommitLeavesNoMarkAndNoUndoStep) {
    EditSession session;
    session.setTool(EditorTool::text);
    session.startText({10, 10});
    session.commitText(L"", 0, 0);
    EXPECT_TRUE(session.document().marks().empty());
    EXPECT_FALSE(session.document().canUndo());
    // The box is closed by the commit even though no mark came of it.
    EXPECT_FALSE(session.typedText());
}

TEST(TextMarks, CommitAddsOneStepAndEditingAgainReplacesIt) {
    EditSession session;
    session.setTool(EditorTool::text);
    session.setWidth(2);
    session.startText({10, 20});
    // The two numbers are the box's extents in units of the text's pixel height. Width 2 gives 16
    // pixels, and 2.5 × 16 = 40, so the box runs from (10, 20) to (50, 60).
    session.commitText(L"截图\nok", 2.5f, 2.5f);
    ASSERT_EQ(session.document().marks().size(), 1u);
    const auto& text = std::get<TextMark>(session.document().marks()[0]->shape);
    EXPECT_EQ(text.text, L"截图\nok");
    // 细 is 16 pixels high: the box is 40 by 40.
    EXPECT_TRUE(hitsMark(*session.document().marks()[0], {48, 58}, 0));
    EXPECT_FALSE(hitsMark(*session.document().marks()[0], {52, 20}, 0));

    session.setTool(EditorTool::select);
    // Editing starts from the select tool too. The point (30, 30) is inside the box, and the mark
    // is hidden but not removed while its entry is open.
    ASSERT_TRUE(session.startTextEditAt({30, 30}, kTolerance));
    EXPECT_TRUE(session.shownMarks().empty()) << "the entry shows the text being edited";
    EXPECT_EQ(session.typedText()->text, L"截图\nok");
    session.commitText(L"截图\nok", 2.5f, 2.5f);
    EXPECT_EQ(session.document().revision(), 1u) << "an unchanged text is no step";

    ASSERT_TRUE(session.startTextEditAt({30, 30}, kTolerance));
    session.commitText(L"新", 1, 1.25f);
    EXPECT_EQ(std::get<TextMark>(session.document().marks()[0]->shape).text, L"新");
    // One undo brings back the old text whole, so replacing it was a single step and not a
    // deletion followed by an addition.
    ASSERT_TRUE(session.undo());
    EXPECT_EQ(std::get<TextMark>(session.document().marks()[0]->shape).text, L"截图\nok");

    ASSERT_TRUE(session.startTextEditAt({30, 30}, kTolerance));
    session.commitText(L"", 0, 0);
    EXPECT_TRUE(session.document().marks().empty()) << "emptied, the text goes";
}

// Undo while typing: the editor cancels the box (its entry tells the session
// so), and the undo after that takes back the marker.
TEST(TextMarks, ACancelledBoxLeavesTheMarksAndTheirUndoSteps) {
    EditSession session;
    session.setTool(EditorTool::step);
    click(session, {50, 50});
    session.setTool(EditorTool::text);
    session.startText({10, 10});
    ASSERT_TRUE(session.typedText());
    session.cancelText();
    EXPECT_FALSE(session.typedText());
    EXPECT_EQ(session.document().marks().size(), 1u) << "the marker stays";
    // Still the one revision made by the marker: neither opening nor cancelling the box counts as
    // a change.
    EXPECT_EQ(session.document().revision(), 1u);
    ASSERT_TRUE(session.undo());
    EXPECT_TRUE(session.document().marks().empty());
    EXPECT_FALSE(session.typedText());
}

TEST(TextMarks, ColourAndSizeChosenWhileTypingGoToTheBox) {
    EditSession session;
    // No tool is chosen first: startText opens a box whatever the tool. Colour and width are set
    // only after that, so the commit has to use the values current at its end, giving a height of
    // 1 × 36.
    session.startText({0, 0});
    session.setColor({0, 0, 0});
    session.setWidth(8);
    session.commitText(L"a", 1, 1);
    const MarkRef& mark = session.document().marks()[0];
    EXPECT_EQ(mark->color, (Rgb{0, 0, 0}));
    EXPECT_EQ(textBox(std::get<TextMark>(mark->shape), mark->width).height, 36);
}

TEST(Mosaics, DragMovesAndResizesLikeABoxAndAClickMakesNone) {
    EditSession session;
    session.setTool(EditorTool::mosaic);
    click(session, {40, 40});
    EXPECT_TRUE(session.document().marks().empty());
    session.press({10, 10}, kTolerance);
    // The drag point is only passing through; the release point fixes the final corner.
    session.drag({30, 20}, 0);
    session.release({50, 30}, 0);
    ASSERT_EQ(session.document().marks().size(), 1u);
    EXPECT_EQ(boxArea(std::get<MosaicMark>(session.document().marks()[0]->shape)),
              (Rect{10, 10, 50, 30}));
    // Unlike a step marker's bounds, these must equal the box exactly, with no margin added.
    EXPECT_EQ(markBounds(*session.document().marks()[0]), (Rect{10, 10, 50, 30}));

    // Selected after drawing: a drag inside moves it, a corner resizes it.
    session.press({20, 20}, kTolerance);
    // The mosaic tool is still active, yet a press inside the selected box moves it by (5, 2)
    // instead of starting a new one. No drag call is needed, as release applies the last position.
    session.release({25, 22}, 0);
    EXPECT_EQ(boxArea(std::get<MosaicMark>(session.document().marks()[0]->shape)),
              (Rect{15, 12, 55, 32}));
    // (55, 32) is the bottom-right corner after the move, so this press resizes and the opposite
    // corner stays at (15, 12).
    session.press({55, 32}, kTolerance);
    session.release({70, 40}, 0);
    EXPECT_EQ(boxArea(std::get<MosaicMark>(session.document().marks()[0]->shape)),
              (Rect{15, 12, 70, 40}));
    // Drawing, moving and resizing are one step each; the click at the start added none.
    EXPECT_EQ(session.document().revision(), 3u);
}

// Other tests here rest on these sizes: 16 for the text box hits, 36 for the typed box's height
// and 44 for the marker's circle.
TEST(MarkSizes, FollowTheThreeWidths) {
    EXPECT_EQ(textPixelHeight(2), 16);
    EXPECT_EQ(textPixelHeight(4), 24);
    EXPECT_EQ(textPixelHeight(8), 36);
    EXPECT_EQ(stepMarkerDiameter(2), 24);
    EXPECT_EQ(stepMarkerDiameter(4), 32);
    EXPECT_EQ(stepMarkerDiameter(8), 44);
    EXPECT_EQ(mosaicBlockSize(2), 8);
    EXPECT_EQ(mosaicBlockSize(4), 12);
    EXPECT_EQ(mosaicBlockSize(8), 16);
}

}  // namespace
