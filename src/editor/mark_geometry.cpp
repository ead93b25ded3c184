/*
 * Finds which mark or handle lies under a point, and builds the moved or resized mark that a drag
 * asks for. The distance helpers measure from the point to the middle of a drawn line, and
 * hitsMark compares the result with half the stroke width plus the caller's tolerance. markAt runs
 * hitsMark over a list, while handleAt searches the points of handlesOf and gives the index that
 * withHandleAt expects. No state is kept between calls: withHandleAt and translated return changed
 * copies. Each std::visit must cover every kind of shape, so a new kind without a branch does not
 * compile.
 */
#include "editor/mark_geometry.h"

#include <algorithm>
#include <cmath>

#include "marks/mark_sizes.h"

namespace {

// Projects p onto the line through a and b; t is how far along the foot lies, 0 at a and 1 at b.
// With a at (0, 0), b at (10, 0) and p at (13, 4), t is 1.3, is clamped to 1, and the distance to
// b is 5.
float distanceToSegment(MarkPoint p, MarkPoint a, MarkPoint b) {
    float dx = b.x - a.x, dy = b.y - a.y;
    float lengthSquared = dx * dx + dy * dy;
    // A segment of no length would divide by zero, so it is measured as the single point a.
    float t = lengthSquared == 0 ? 0 : ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

float distanceToPolyline(MarkPoint p, const std::vector<MarkPoint>& points) {
    // Infinity is beyond every finite reach, so a stroke without points is not hit.
    if (points.empty()) return INFINITY;
    // Starting from the first point lets a stroke of one point be hit, since the loop below then
    // has no segment to measure.
    float best = std::hypot(p.x - points[0].x, p.y - points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i)
        best = std::min(best, distanceToSegment(p, points[i - 1], points[i]));
    return best;
}

// The two corners may come in any order. Only the four edges count, so a point well inside a large
// box is far from its outline.
float distanceToBoxOutline(MarkPoint p, MarkPoint c1, MarkPoint c2) {
    MarkPoint tl{std::min(c1.x, c2.x), std::min(c1.y, c2.y)};
    MarkPoint br{std::max(c1.x, c2.x), std::max(c1.y, c2.y)};
    MarkPoint tr{br.x, tl.y}, bl{tl.x, br.y};
    return std::min({distanceToSegment(p, tl, tr), distanceToSegment(p, tr, br),
                     distanceToSegment(p, br, bl), distanceToSegment(p, bl, tl)});
}

// Near enough: the distance from the point to the ellipse along its radius.
float distanceToEllipseOutline(MarkPoint p, MarkPoint c1, MarkPoint c2) {
    float cx = (c1.x + c2.x) / 2, cy = (c1.y + c2.y) / 2;
    float rx = std::abs(c2.x - c1.x) / 2, ry = std::abs(c2.y - c1.y) / 2;
    // A radius under half a pixel is measured as a box, which also keeps the divisions below away
    // from zero.
    if (rx < 0.5f || ry < 0.5f) return distanceToBoxOutline(p, c1, c2);
    float dx = p.x - cx, dy = p.y - cy;
    // r is 1 on the outline, less inside and more outside. With radii 10 and 5 and a point 20 to
    // the right of the centre, r is 2, scale is 0.5, and the distance is 20 - 10 = 10.
    float r = std::hypot(dx / rx, dy / ry);
    // The centre has no direction to scale along; the outline is nearest at the shorter radius.
    if (r == 0) return std::min(rx, ry);
    float scale = 1 / r;
    return std::hypot(dx - dx * scale, dy - dy * scale);
}

bool insideEllipse(MarkPoint p, MarkPoint c1, MarkPoint c2) {
    float rx = std::abs(c2.x - c1.x) / 2, ry = std::abs(c2.y - c1.y) / 2;
    // Too thin to have an inside. hitsBox still takes such an ellipse through its outline
    // distance, which falls back to the box.
    if (rx < 0.5f || ry < 0.5f) return false;
    return std::hypot((p.x - (c1.x + c2.x) / 2) / rx, (p.y - (c1.y + c2.y) / 2) / ry) <= 1;
}

MarkPoint moved(MarkPoint p, float dx, float dy) {
    return {p.x + dx, p.y + dy};
}

// Corners 0..3: top-left, top-right, bottom-right, bottom-left.
std::vector<MarkPoint> boxCorners(MarkPoint c1, MarkPoint c2) {
    // The numbers follow where the corners lie, not which field holds them, so corner1 may be any
    // of the four.
    float l = std::min(c1.x, c2.x), r = std::max(c1.x, c2.x);
    float t = std::min(c1.y, c2.y), b = std::max(c1.y, c2.y);
    return {{l, t}, {r, t}, {r, b}, {l, b}};
}

// The box's other fields stay as they are.
template <class Box>
Box boxWithCorner(Box box, int handle, MarkPoint to) {
    // The corners run clockwise, so two steps on is the opposite one: 0 gives 2, and 3 gives 5 % 4
    // = 1. Dragging past the fixed corner renumbers the corners of the result, so a handle number
    // holds only for the box it was taken from.
    const MarkPoint opposite = boxCorners(box.corner1, box.corner2)[(handle + 2) % 4];
    box.corner1 = opposite;
    box.corner2 = to;
    return box;
}

// Handle 0 is the start and any other number the end, in the order in which handlesOf lists them.
template <class Segment>
Segment segmentWithEnd(Segment segment, int handle, MarkPoint to) {
    (handle == 0 ? segment.start : segment.end) = to;
    return segment;
}

// The edges themselves count as inside, and the tolerance widens the box on all four sides.
bool inside(MarkPoint p, float left, float top, float right, float bottom, float tolerance) {
    return p.x >= left - tolerance && p.x <= right + tolerance && p.y >= top - tolerance &&
           p.y <= bottom + tolerance;
}

// A box of a kind hit by its area is taken anywhere inside, the others along
// their outline; a mosaic's area is its whole pixels.
bool hitsBox(const Mark& mark, MarkPoint c1, MarkPoint c2, MarkPoint p, float reach,
             float tolerance) {
    const MarkKind& kind = kindOf(mark);
    // Outline kinds use reach, which includes half the stroke width; the kinds taken by their area
    // use the bare tolerance.
    if (kind.hit == Hit::outline)
        return (kind.outline == Outline::ellipse ? distanceToEllipseOutline(p, c1, c2)
                                                 : distanceToBoxOutline(p, c1, c2)) <= reach;
    if (kind.outline == Outline::ellipse)
        return insideEllipse(p, c1, c2) || distanceToEllipseOutline(p, c1, c2) <= tolerance;
    float left = std::min(c1.x, c2.x), right = std::max(c1.x, c2.x);
    float top = std::min(c1.y, c2.y), bottom = std::max(c1.y, c2.y);
    // The whole-pixel edges of boxArea replace the corners' fractional ones before the test.
    if (kind.paint == Paint::captureBlocks) {
        const Rect area = boxArea(c1, c2);
        left = static_cast<float>(area.left), right = static_cast<float>(area.right);
        top = static_cast<float>(area.top), bottom = static_cast<float>(area.bottom);
    }
    return inside(p, left, top, right, bottom, tolerance);
}

}  // namespace

// Text and step markers are solid: anywhere on them takes them; the lines and
// strokes are taken along what they draw.
bool hitsMark(const Mark& mark, MarkPoint p, float tolerance) {
    // The distances below run to the middle of the stroke, so half its width is added: a stroke 6
    // wide with a tolerance of 4 is taken up to 7 away.
    const float reach = strokeWidth(mark) / 2 + tolerance;
    return std::visit(Overloaded{
                          [&]<class Kind>(const BoxMark<Kind>& box) {
                              return hitsBox(mark, box.corner1, box.corner2, p, reach, tolerance);
                          },
                          [&](const LineMark& line) {
                              return distanceToSegment(p, line.start, line.end) <= reach;
                          },
                          [&](const ArrowMark& arrow) {
                              // The shaft and the three sides of the head are measured as lines. A
                              // point inside a large head is taken only within reach of one of
                              // them.
                              ArrowHead head = arrowHead(arrow, mark.width);
                              return std::min({distanceToSegment(p, arrow.start, arrow.end),
                                               distanceToSegment(p, head.left, head.tip),
                                               distanceToSegment(p, head.right, head.tip),
                                               distanceToSegment(p, head.left, head.right)}) <=
                                     reach;
                          },
                          [&]<class Kind>(const StrokeMark<Kind>& stroke) {
                              return distanceToPolyline(p, stroke.points) <= reach;
                          },
                          [&](const TextMark& text) {
                              // The box is worked out from the text and the mark's width at each
                              // test, as the mark holds only an origin.
                              TextBox box = textBox(text, mark.width);
                              return inside(p, box.left, box.top, box.left + box.width,
                                            box.top + box.height, tolerance);
                          },
                          [&](const StepMark& step) {
                              return std::hypot(p.x - step.centre.x, p.y - step.centre.y) <=
                                     stepMarkerDiameter(mark.width) / 2.0f + tolerance;
                          },
                      },
                      mark.shape);
}

std::optional<std::size_t> markAt(const std::vector<MarkRef>& marks, MarkPoint point,
                                  float tolerance) {
    // Later marks are drawn over earlier ones, so the search runs from the back. The test comes
    // before the decrement, so the unsigned index ends at 0 without wrapping and an empty list
    // gives nothing.
    for (std::size_t i = marks.size(); i-- > 0;)
        if (hitsMark(*marks[i], point, tolerance)) return i;
    return std::nullopt;
}

std::vector<MarkPoint> handlesOf(const Mark& mark) {
    using Handles = std::vector<MarkPoint>;
    // The order of these points is the handle numbering that withHandleAt relies on. Kinds with an
    // empty list can be moved but not resized, as handleAt finds nothing on them.
    return std::visit(Overloaded{
                          []<class Kind>(const BoxMark<Kind>& box) {
                              return boxCorners(box.corner1, box.corner2);
                          },
                          [](const LineMark& line) {
                              return Handles{line.start, line.end};
                          },
                          [](const ArrowMark& arrow) {
                              return Handles{arrow.start, arrow.end};
                          },
                          []<class Kind>(const StrokeMark<Kind>&) { return Handles{}; },
                          [](const TextMark&) { return Handles{}; },
                          [](const StepMark&) { return Handles{}; },
                      },
                      mark.shape);
}

std::optional<int> handleAt(const Mark& mark, MarkPoint point, float tolerance) {
    std::vector<MarkPoint> handles = handlesOf(mark);
    // Each handle is a square reaching the tolerance to every side. Where handles coincide the
    // last one wins, so a line of no length is taken by its end.
    for (std::size_t i = handles.size(); i-- > 0;)
        if (std::abs(handles[i].x - point.x) <= tolerance &&
            std::abs(handles[i].y - point.y) <= tolerance)
            return static_cast<int>(i);
    return std::nullopt;
}

// Kinds without handles stay as they are.
Mark withHandleAt(const Mark& mark, int handle, MarkPoint to) {
    // The visitor changes the shape inside this copy, so the mark's other fields carry over and
    // the caller's mark stays as it was.
    Mark out = mark;
    std::visit(Overloaded{
                   [&]<class Kind>(BoxMark<Kind>& box) { box = boxWithCorner(box, handle, to); },
                   [&](LineMark& line) { line = segmentWithEnd(line, handle, to); },
                   [&](ArrowMark& arrow) { arrow = segmentWithEnd(arrow, handle, to); },
                   []<class Kind>(StrokeMark<Kind>&) {},
                   [](TextMark&) {},
                   [](StepMark&) {},
               },
               out.shape);
    return out;
}

// Each point moves in place, so that a kind's other fields stay.
Mark translated(const Mark& mark, float dx, float dy) {
    Mark out = mark;
    auto move = [&](MarkPoint& p) { p = moved(p, dx, dy); };
    auto moveAll = [&](std::vector<MarkPoint>& points) {
        // By reference, as a copy of the point would leave the stroke where it was.
        for (MarkPoint& p : points) move(p);
    };
    std::visit(Overloaded{
                   [&]<class Kind>(BoxMark<Kind>& box) {
                       move(box.corner1);
                       move(box.corner2);
                   },
                   [&](LineMark& line) {
                       move(line.start);
                       move(line.end);
                   },
                   [&](ArrowMark& arrow) {
                       move(arrow.start);
                       move(arrow.end);
                   },
                   [&]<class Kind>(StrokeMark<Kind>& stroke) { moveAll(stroke.points); },
                   [&](TextMark& text) { move(text.origin); },
                   [&](StepMark& step) { move(step.centre); },
               },
               out.shape);
    return out;
}
