// The editor's model: what the pointer does to the marks, one undo step per
// edit, and which pixels a change can touch.

#include <gtest/gtest.h>

#include <map>
#include <type_traits>
#include <vector>

#include "editor/edit_session.h"
#include "editor/mark_geometry.h"
#include "marks/marks.h"

namespace {

// Drives an EditSession as the pointer and keyboard would, with setTool, press, drag and release,
// then reads back the document's marks, its revision, the selection and what undo and redo return.
// Edits show in the document on release; during a drag shownMarks gives the preview. The
// MarkGeometry and MarkArea tests need no session: they build marks by hand and pass them to the
// functions for hits, handles, bounds and changed areas. Points are in the same units as this
// tolerance, the distance by which a press may miss.
constexpr float kTolerance = 3;
constexpr Rgb kBlue{0x1E, 0x88, 0xE5};
// What a new editor draws with: the first preset colour, red, at 中.
constexpr Rgb kStartingRed{0xE5, 0x39, 0x35};
constexpr int kStartingWidth = 4;

// Passes through the midpoint, so that a freehand stroke gets three points and a shape one preview
// before its release. The keys go to both drag and release, since the end point is worked out
// again there.
void dragWith(EditSession& session, EditorTool tool, MarkPoint from, MarkPoint to, int keys = 0) {
    session.setTool(tool);
    session.press(from, kTolerance);
    session.drag({(from.x + to.x) / 2, (from.y + to.y) / 2}, keys);
    session.release(to, keys);
}

Mark rectangle(MarkPoint a, MarkPoint b) {
    return Mark{.shape = RectangleMark{a, b}};
}

// Throws std::bad_variant_access for a mark that is not a rectangle. The reference points into the
// mark and lasts no longer than it does.
const RectangleMark& boxOf(const MarkRef& mark) {
    return std::get<RectangleMark>(mark->shape);
}

// A template, so that an instance for each kind converts to the plain function pointer
// kKindDrawnBy stores.
template <class Kind>
bool drawn(const Mark& mark) {
    return std::holds_alternative<Kind>(mark.shape);
}

// The kind each tool that makes marks draws, written out here: a tool added to
// EDITOR_TOOLS fails the tests below until it is named.
const std::map<EditorTool, bool (*)(const Mark&)> kKindDrawnBy = {
    {EditorTool::rectangle, drawn<RectangleMark>},
    {EditorTool::ellipse, drawn<EllipseMark>},
    {EditorTool::line, drawn<LineMark>},
    {EditorTool::arrow, drawn<ArrowMark>},
    {EditorTool::pen, drawn<PenMark>},
    {EditorTool::highlighter, drawn<HighlighterMark>},
    {EditorTool::step, drawn<StepMark>},
    {EditorTool::mosaic, drawn<MosaicMark>},
};

// A row without shapeOfDrag makes no mark and is left out. The loop binds by reference because the
// pointers must lead to the table's own rows, not to a copy that ends with the loop.
std::vector<const EditorToolRow*> toolsThatMakeMarks() {
    std::vector<const EditorToolRow*> rows;
    for (const EditorToolRow& row : kEditorTools)
        if (row.shapeOfDrag) rows.push_back(&row);
    return rows;
}

TEST(EditSession, EachToolDrawsItsKindAndOneUndoStepPerDraw) {
    EditSession session;
    for (const EditorToolRow* row : toolsThatMakeMarks()) {
        const auto kind = kKindDrawnBy.find(row->id);
        ASSERT_NE(kind, kKindDrawnBy.end())
            << "the tool on key " << static_cast<char>(row->key) << " is not in kKindDrawnBy";
        const std::size_t before = session.document().marks().size();
        // Marks are 15 high and start 30 apart, so the next press lands 15 below the last mark,
        // well beyond the tolerance. Nearer, it could grab a handle of that mark, which is still
        // selected.
        float y = 30.0f * static_cast<float>(before);
        dragWith(session, row->id, {10, y}, {60, y + 15});
        ASSERT_EQ(session.document().marks().size(), before + 1);
        EXPECT_TRUE(kind->second(*session.document().marks().back()));
        EXPECT_EQ(session.document().marks().back()->color, kStartingRed);
        EXPECT_EQ(session.document().marks().back()->width, kStartingWidth);
    }
    const std::size_t drawnMarks = session.document().marks().size();
    // The lookup above catches a tool missing from the map; this count catches a map entry that no
    // tool draws.
    ASSERT_EQ(drawnMarks, kKindDrawnBy.size());
    for (std::size_t undone = drawnMarks; undone > 0; --undone) ASSERT_TRUE(session.undo());
    EXPECT_TRUE(session.document().marks().empty());
    // Undo takes the revision back as well, so 0 means the untouched document.
    EXPECT_EQ(session.document().revision(), 0u);
}

// A step marker is placed by a click; every other tool needs a drag.
TEST(EditSession, AClickWithoutADragOrAZeroLengthLineDrawsNothing) {
    // One session serves all the tools, so a mark left by any of them would fail the checks that
    // follow.
    EditSession session;
    for (const EditorToolRow* row : toolsThatMakeMarks()) {
        if (row->id == EditorTool::step) continue;
        session.setTool(row->id);
        session.press({30, 30}, kTolerance);
        session.release({30, 30}, 0);
        EXPECT_TRUE(session.document().marks().empty()) << "key " << static_cast<char>(row->key);
    }
    session.setTool(EditorTool::line);
    session.press({5, 5}, kTolerance);
    // Goes out to 40, 40 and back to the start: the release point decides the length, not how far
    // the pointer went.
    session.drag({40, 40}, 0);
    session.release({5, 5}, 0);
    EXPECT_TRUE(session.document().marks().empty());
    EXPECT_FALSE(session.document().canUndo());
}

// The general case says no; the specialisation below matches any BoxMark, whatever its Kind, so a
// new box tool joins the test without being listed.
template <class Shape>
struct IsBox : std::false_type {};
template <class Kind>
struct IsBox<BoxMark<Kind>> : std::true_type {};

// Whatever it draws, a box is resized by its four corners and moved by a
// press on its edge, as the rectangle is.
TEST(EditSession, EveryBoxToolsMarkHasTheCornerHandlesAndMoves) {
    int boxTools = 0;
    for (const EditorToolRow* row : toolsThatMakeMarks()) {
        // Asks the tool for the shape of a tiny drag just to learn its type, without a session.
        // The decay strips const and the reference, which would keep the specialisation from
        // matching.
        const bool box = std::visit(
            [](const auto& shape) { return IsBox<std::decay_t<decltype(shape)>>::value; },
            row->shapeOfDrag({0, 0}, {1, 1}, false));
        if (!box) continue;
        ++boxTools;
        SCOPED_TRACE(static_cast<char>(row->key));
        EditSession session;
        // Drawn from the bottom right to the top left, yet the handles must come out clockwise
        // from the top left.
        dragWith(session, row->id, {50, 40}, {10, 10});
        ASSERT_EQ(session.document().marks().size(), 1u);
        EXPECT_EQ(handlesOf(*session.document().marks()[0]),
                  (std::vector<MarkPoint>{{10, 10}, {50, 10}, {50, 40}, {10, 40}}));
        session.setTool(EditorTool::select);
        // The point is 15 from either corner of that edge, so it takes the edge and not a handle.
        // The release 5 right and 5 down moves the whole box by that much.
        session.press({10, 25}, kTolerance);  // on the left edge
        session.release({15, 30}, 0);
        EXPECT_EQ(handlesOf(*session.document().marks()[0]),
                  (std::vector<MarkPoint>{{15, 15}, {55, 15}, {55, 45}, {15, 45}}));
        session.press({55, 45}, kTolerance);  // the bottom-right handle
        session.release({75, 65}, 0);
        EXPECT_EQ(handlesOf(*session.document().marks()[0]),
                  (std::vector<MarkPoint>{{15, 15}, {75, 15}, {75, 65}, {15, 65}}));
        // The bounds may be larger than the box, since the outline has a width, but never smaller.
        const Rect bounds = markBounds(*session.document().marks()[0]);
        EXPECT_TRUE(bounds.left <= 15 && bounds.top <= 15 && bounds.right >= 75 &&
                    bounds.bottom >= 65);
        // One revision each for the draw, the move and the resize.
        EXPECT_EQ(session.document().revision(), 3u);
    }
    // Keeps the test from passing with no box checked, as it would if IsBox stopped matching.
    EXPECT_GE(boxTools, 3) << "the rectangle, the ellipse and the mosaic";
}

TEST(EditSession, UndoAndRedoWalkEveryKindOfEditAndStopAtTheEnds) {
    EditSession session;
    dragWith(session, EditorTool::rectangle, {10, 10}, {50, 40});
    session.setTool(EditorTool::select);
    session.press({10, 25}, kTolerance);  // on the left edge
    session.release({20, 30}, 0);         // moved by 10, 5
    session.setColor(kBlue);
    session.setWidth(8);
    session.nudgeSelection(1, 0);
    session.deleteSelection();

    std::vector<std::vector<Mark>> states;
    // Copies the marks themselves rather than their references, so that states compare by content
    // and stay as they were while the session changes.
    auto snapshot = [&] {
        std::vector<Mark> marks;
        for (const MarkRef& m : session.document().marks()) marks.push_back(*m);
        return marks;
    };
    // The newest state comes first: 0 after the delete, 1 after the nudge, 2 after the width, 3
    // after the colour, 4 after the move, 5 after the draw and 6 empty.
    states.push_back(snapshot());
    while (session.undo()) states.push_back(snapshot());
    ASSERT_EQ(states.size(), 7u) << "draw, move, colour, width, nudge, delete";
    EXPECT_FALSE(session.undo());
    EXPECT_TRUE(states.back().empty());

    const Mark& moved = states[3].front();  // after draw and move
    EXPECT_EQ(std::get<RectangleMark>(moved.shape), (RectangleMark{{20, 15}, {60, 45}}));
    EXPECT_EQ(states[2].front().color, kBlue);
    EXPECT_EQ(states[1].front().width, 8);
    // The nudge by 1, 0 takes the corner from 20 to 21 and leaves y at 15.
    EXPECT_EQ(std::get<RectangleMark>(states[1].front().shape).corner1, (MarkPoint{21, 15}));

    // Tests i before lowering it, so with seven states the body sees 5 down to 0 and the unsigned
    // index never wraps inside it. State 6 is where the undoing ended, so the first redo must give
    // state 5.
    for (std::size_t i = states.size() - 1; i-- > 0;) {
        ASSERT_TRUE(session.redo());
        EXPECT_EQ(snapshot(), states[i]) << "redo step " << i;
    }
    EXPECT_FALSE(session.redo());
}

TEST(EditSession, ANewEditAfterUndoDropsTheRedoneFuture) {
    EditSession session;
    dragWith(session, EditorTool::line, {0, 0}, {30, 0});
    dragWith(session, EditorTool::line, {0, 10}, {30, 10});
    // Takes back the second line, so the ellipse drawn next becomes mark 1 and that line can't be
    // redone.
    session.undo();
    dragWith(session, EditorTool::ellipse, {0, 20}, {30, 40});
    EXPECT_FALSE(session.redo());
    ASSERT_EQ(session.document().marks().size(), 2u);
    EXPECT_TRUE(std::holds_alternative<EllipseMark>(session.document().marks()[1]->shape));
}

// The rectangle tool stays chosen throughout: a press on a handle of the selected mark resizes it
// before the tool gets to draw.
TEST(EditSession, TheMarkJustDrawnIsSelectedAndItsHandlesResizeIt) {
    EditSession session;
    dragWith(session, EditorTool::rectangle, {10, 10}, {50, 40});
    ASSERT_EQ(session.selection(), 0u);
    EXPECT_EQ(session.shownHandles().size(), 4u);
    // Drag the bottom-right corner; the top-left stays.
    session.press({50, 40}, kTolerance);
    session.drag({70, 45}, 0);
    EXPECT_EQ(boxOf(session.shownMarks()[0]), (RectangleMark{{10, 10}, {70, 45}}))
        << "the drag shows before it is committed";
    // The document still holds the old corner during the drag, which is what lets one undo take
    // back the whole resize.
    EXPECT_EQ(boxOf(session.document().marks()[0]), (RectangleMark{{10, 10}, {50, 40}}));
    session.release({80, 60}, 0);
    EXPECT_EQ(boxOf(session.document().marks()[0]), (RectangleMark{{10, 10}, {80, 60}}));
    session.undo();
    EXPECT_EQ(boxOf(session.document().marks()[0]), (RectangleMark{{10, 10}, {50, 40}}));
}

TEST(EditSession, APressAwayFromTheSelectionWithADrawingToolDrawsAnother) {
    EditSession session;
    dragWith(session, EditorTool::arrow, {10, 10}, {50, 10});
    // Lies 70 below the arrow, far from its handles, so the press starts a new mark, which then
    // takes over the selection.
    session.press({10, 80}, kTolerance);
    session.release({60, 90}, 0);
    EXPECT_EQ(session.document().marks().size(), 2u);
    EXPECT_EQ(session.selection(), 1u);
}

TEST(EditSession, ShiftMakesSquaresAndSnapsLines) {
    EditSession session;
    // The drag is 30 by 10 and the longer side sets the square, so the second corner goes to 40,
    // 40.
    dragWith(session, EditorTool::ellipse, {10, 10}, {40, 20}, kShiftKey);
    EXPECT_EQ(std::get<EllipseMark>(session.document().marks()[0]->shape).corner2,
              (MarkPoint{40, 40}));
    // A drag of 50 by 8 is nearest to the horizontal, so y stays at 100. Its length is about 50.6,
    // which from 100 gives the 150.6 below, with a margin of 1.
    dragWith(session, EditorTool::line, {100, 100}, {150, 108}, kShiftKey);
    MarkPoint end = std::get<LineMark>(session.document().marks()[1]->shape).end;
    EXPECT_EQ(end.y, 100);
    EXPECT_NEAR(end.x, 150.6, 1);
    // 10 by 9 is about 42 degrees, nearer to the diagonal than to the horizontal.
    EXPECT_EQ(snappedTo45({0, 0}, {10, 9}), (MarkPoint{10, 10}));
}

TEST(EditSession, APenStrokeKeepsItsEndsAndIsSmoothed) {
    EditSession session;
    session.setTool(EditorTool::pen);
    session.press({0, 0}, kTolerance);
    session.drag({10, 10}, 0);
    session.drag({20, 0}, 0);
    session.release({30, 10}, 0);
    const auto& points = std::get<PenMark>(session.document().marks()[0]->shape).points;
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points.front(), (MarkPoint{0, 0}));
    EXPECT_EQ(points.back(), (MarkPoint{30, 10}));
    // The point was drawn at 10, 10 between neighbours at height 0 and is pulled halfway down to
    // them, while its x, already midway, stays.
    EXPECT_EQ(points[1], (MarkPoint{10, 5}));
}

TEST(EditSession, ATenThousandPointStrokeIsOneStepAndAMoveByNothingIsNone) {
    EditSession session;
    session.setTool(EditorTool::highlighter);
    session.press({0, 0}, kTolerance);
    // Runs along rows of 500 points, so neighbouring points always differ. With the press and the
    // release that makes the 10,002 points expected below.
    for (int i = 1; i <= 10000; ++i)
        session.drag({static_cast<float>(i % 500), static_cast<float>(i / 500)}, 0);
    session.release({600, 600}, 0);
    ASSERT_EQ(session.document().marks().size(), 1u);
    EXPECT_EQ(std::get<HighlighterMark>(session.document().marks()[0]->shape).points.size(),
              10002u);
    std::uint64_t drawn = session.document().revision();
    session.setTool(EditorTool::select);
    session.press({600, 600}, kTolerance);
    session.drag({650, 640}, 0);
    session.release({600, 600}, 0);  // back where it started
    // Compared with the revision after drawing, as a move that ends where it began must not leave
    // an undo step behind.
    EXPECT_EQ(session.document().revision(), drawn);
    EXPECT_TRUE(session.undo());
    EXPECT_FALSE(session.undo());
}

TEST(MarkGeometry, HitsTheOutlineNotTheInsideAndTheTopmostWins) {
    // The later mark lies on top: the line is index 1 and crosses the rectangle, index 0.
    std::vector<MarkRef> marks = {
        std::make_shared<const Mark>(rectangle({0, 0}, {100, 100})),
        std::make_shared<const Mark>(Mark{.shape = LineMark{{0, 50}, {100, 50}}}),
    };
    struct Case {
        MarkPoint point;
        std::optional<std::size_t> expected;
    };
    // 102, 20 is 2 outside the edge and within the tolerance of 3, while 110, 20 is 10 away. 0, 50
    // lies on both marks and gives the upper one. 50, 30 is inside the rectangle but on no
    // outline.
    const Case cases[] = {
        {{0, 20}, 0}, {{102, 20}, 0},           {{50, 50}, 1},
        {{0, 50}, 1}, {{50, 30}, std::nullopt}, {{110, 20}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(markAt(marks, c.point, kTolerance), c.expected) << c.point.x << "," << c.point.y;
    // Its centre is 50, 25, so the points tried are near the top, on the right end, at the centre
    // and near a corner of the box.
    Mark ellipse{.shape = EllipseMark{{0, 0}, {100, 50}}};
    EXPECT_TRUE(hitsMark(ellipse, {50, 1}, kTolerance));
    EXPECT_TRUE(hitsMark(ellipse, {100, 25}, kTolerance));
    EXPECT_FALSE(hitsMark(ellipse, {50, 25}, kTolerance));
    EXPECT_FALSE(hitsMark(ellipse, {5, 5}, kTolerance)) << "the box's corner is not the ellipse";
}

TEST(MarkGeometry, HandlesAreBoxCornersAndLineEnds) {
    Mark box = rectangle({50, 40}, {10, 10});
    EXPECT_EQ(handlesOf(box), (std::vector<MarkPoint>{{10, 10}, {50, 10}, {50, 40}, {10, 40}}));
    // Handles count clockwise from 0 at the top left, so 1 is the top right at 50, 10. The point
    // is 1 off in each direction.
    EXPECT_EQ(handleAt(box, {49, 11}, kTolerance), 1);
    EXPECT_EQ(handleAt(box, {30, 10}, kTolerance), std::nullopt);
    // Handle 3 is the bottom left. The opposite corner, 50, 10, stays and becomes corner1, and the
    // dragged point becomes corner2.
    EXPECT_EQ(std::get<RectangleMark>(withHandleAt(box, 3, {0, 60}).shape),
              (RectangleMark{{50, 10}, {0, 60}}));
    Mark arrow{.shape = ArrowMark{{0, 0}, {40, 0}}};
    EXPECT_EQ(std::get<ArrowMark>(withHandleAt(arrow, 0, {5, 5}).shape),
              (ArrowMark{{5, 5}, {40, 0}}));
    // A freehand stroke has no handles, so it can't be resized by them.
    EXPECT_TRUE(handlesOf(Mark{.shape = PenMark{{{0, 0}, {5, 5}}}}).empty());
}

TEST(MarkArea, OnlyMarksInOneListAndNotTheOtherCount) {
    auto a = std::make_shared<const Mark>(rectangle({0, 0}, {10, 10}));
    auto b = std::make_shared<const Mark>(rectangle({100, 100}, {110, 110}));
    auto c = std::make_shared<const Mark>(rectangle({200, 0}, {210, 10}));
    // Both lists share the same mark objects, as two states of a document do when an edit leaves a
    // mark alone.
    EXPECT_TRUE(changedMarkArea({a, b, c}, {a, b, c}).empty());
    std::vector<Rect> removed = changedMarkArea({a, b, c}, {a, c});
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0], markBounds(*b));
    EXPECT_LE(removed[0].left, 98);
    EXPECT_GE(removed[0].right, 113);
}

TEST(MarkArea, AGrowingStrokeChangesOnlyNearItsNewEnd) {
    Mark before{.shape = PenMark{{{0, 0}, {500, 0}, {500, 500}}}};
    Mark after = before;
    // Adds a piece from 500, 500 to 520, 500. The area may start no further left or up than 490,
    // which rules out redrawing the long pieces from 0, 0.
    std::get<PenMark>(after.shape).points.push_back({520, 500});
    auto area = changedMarkArea({std::make_shared<const Mark>(before)},
                                {std::make_shared<const Mark>(after)});
    ASSERT_EQ(area.size(), 1u);
    EXPECT_GE(area[0].left, 490);
    EXPECT_GE(area[0].top, 490);
    EXPECT_GE(area[0].right, 523);
}

// A finished stroke is smoothed: its ends stay, the points between move, and
// the whole stroke is to be drawn again, not only its last piece.
TEST(MarkArea, AStrokeWhosePointsMovedChangesWhole) {
    for (Mark before : {Mark{.shape = PenMark{{{0, 0}, {500, 0}, {500, 500}}}},
                        Mark{.shape = HighlighterMark{{{0, 0}, {500, 0}, {500, 500}}}}}) {
        Mark after = before;
        // Points into after, so the change below is made in place; the check stops the test if a
        // kind has no stroke points.
        std::vector<MarkPoint>* points = strokePoints(after);
        ASSERT_TRUE(points);
        (*points)[1] = {400, 100};
        auto area = changedMarkArea({std::make_shared<const Mark>(before)},
                                    {std::make_shared<const Mark>(after)});
        ASSERT_FALSE(area.empty());
        bool coversTheOldCorner = false;
        // One rectangle has to hold the whole old stroke, including the corner at 500, 0 that the
        // new stroke no longer passes through. Right and bottom must lie beyond 500 for that
        // point's pixel to be inside.
        for (const Rect& r : area)
            coversTheOldCorner = coversTheOldCorner ||
                                 (r.left <= 0 && r.top <= 0 && r.right > 500 && r.bottom > 500);
        EXPECT_TRUE(coversTheOldCorner) << "the old stroke's whole area is redrawn";
    }
}

TEST(MarkArea, BoundsHoldTheWidthAndTheArrowHead) {
    Mark wide{.shape = HighlighterMark{{{10, 10}, {20, 10}}}, .width = 8};
    Rect highlighter = markBounds(wide);
    // At width 8 the highlighter's band must have room for 12 on either side of its line, more
    // than the width alone would give.
    EXPECT_LE(highlighter.top, 10 - 12);
    EXPECT_GE(highlighter.bottom, 10 + 12);
    Mark arrow{.shape = ArrowMark{{0, 50}, {100, 50}}, .width = 8};
    ArrowHead head = arrowHead(std::get<ArrowMark>(arrow.shape), 8);
    EXPECT_EQ(head.tip, (MarkPoint{100, 50}));
    // The arrow points right and y grows downwards, so head.left has the larger y. The spread must
    // pass 16, twice the width.
    EXPECT_GT(head.left.y - head.right.y, 16) << "the head is wider than the shaft";
    Rect bounds = markBounds(arrow);
    // The bounds must leave 4, half the width, beyond the head's corners.
    EXPECT_LE(bounds.top, head.right.y - 4);
    EXPECT_GE(bounds.bottom, head.left.y + 4);
}

}  // namespace
