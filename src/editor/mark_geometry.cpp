#include "editor/mark_geometry.h"

#include <algorithm>
#include <cmath>

#include "marks/mark_sizes.h"

namespace {

float distanceToSegment(MarkPoint p, MarkPoint a, MarkPoint b) {
    float dx = b.x - a.x, dy = b.y - a.y;
    float lengthSquared = dx * dx + dy * dy;
    float t = lengthSquared == 0 ? 0 : ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

float distanceToPolyline(MarkPoint p, const std::vector<MarkPoint>& points) {
    if (points.empty()) return INFINITY;
    float best = std::hypot(p.x - points[0].x, p.y - points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i)
        best = std::min(best, distanceToSegment(p, points[i - 1], points[i]));
    return best;
}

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
    if (rx < 0.5f || ry < 0.5f) return distanceToBoxOutline(p, c1, c2);
    float dx = p.x - cx, dy = p.y - cy;
    float r = std::hypot(dx / rx, dy / ry);
    if (r == 0) return std::min(rx, ry);
    float scale = 1 / r;
    return std::hypot(dx - dx * scale, dy - dy * scale);
}

MarkPoint moved(MarkPoint p, float dx, float dy) {
    return {p.x + dx, p.y + dy};
}

std::vector<MarkPoint> movedAll(const std::vector<MarkPoint>& points, float dx, float dy) {
    std::vector<MarkPoint> out;
    out.reserve(points.size());
    for (MarkPoint p : points) out.push_back(moved(p, dx, dy));
    return out;
}

// Corners 0..3: top-left, top-right, bottom-right, bottom-left.
std::vector<MarkPoint> boxCorners(MarkPoint c1, MarkPoint c2) {
    float l = std::min(c1.x, c2.x), r = std::max(c1.x, c2.x);
    float t = std::min(c1.y, c2.y), b = std::max(c1.y, c2.y);
    return {{l, t}, {r, t}, {r, b}, {l, b}};
}

template <class Box>
Box boxWithCorner(const Box& box, int handle, MarkPoint to) {
    std::vector<MarkPoint> corners = boxCorners(box.corner1, box.corner2);
    return Box{corners[(handle + 2) % 4], to};
}

template <class Segment>
Segment segmentWithEnd(Segment segment, int handle, MarkPoint to) {
    (handle == 0 ? segment.start : segment.end) = to;
    return segment;
}

bool inside(MarkPoint p, float left, float top, float right, float bottom, float tolerance) {
    return p.x >= left - tolerance && p.x <= right + tolerance && p.y >= top - tolerance &&
           p.y <= bottom + tolerance;
}

// Text, step markers and mosaics are solid: anywhere on them takes them.
std::optional<bool> hitsSolidMark(const Mark& mark, MarkPoint p, float tolerance) {
    if (const auto* text = std::get_if<TextMark>(&mark.shape)) {
        TextBox box = textBox(*text, mark.width);
        return inside(p, box.left, box.top, box.left + box.width, box.top + box.height, tolerance);
    }
    if (const auto* step = std::get_if<StepMark>(&mark.shape))
        return std::hypot(p.x - step->centre.x, p.y - step->centre.y) <=
               stepMarkerDiameter(mark.width) / 2.0f + tolerance;
    if (const auto* mosaic = std::get_if<MosaicMark>(&mark.shape)) {
        PixelRect area = mosaicArea(*mosaic);
        return inside(p, static_cast<float>(area.left), static_cast<float>(area.top),
                      static_cast<float>(area.right), static_cast<float>(area.bottom), tolerance);
    }
    return std::nullopt;
}

}  // namespace

bool hitsMark(const Mark& mark, MarkPoint p, float tolerance) {
    if (std::optional<bool> solid = hitsSolidMark(mark, p, tolerance)) return *solid;
    float reach = strokeWidth(mark) / 2 + tolerance;
    float distance = std::visit(
        Overloaded{
            [&](const RectangleMark& box) {
                return distanceToBoxOutline(p, box.corner1, box.corner2);
            },
            [&](const EllipseMark& box) {
                return distanceToEllipseOutline(p, box.corner1, box.corner2);
            },
            [&](const LineMark& line) { return distanceToSegment(p, line.start, line.end); },
            [&](const ArrowMark& arrow) {
                ArrowHead head = arrowHead(arrow, mark.width);
                return std::min({distanceToSegment(p, arrow.start, arrow.end),
                                 distanceToSegment(p, head.left, head.tip),
                                 distanceToSegment(p, head.right, head.tip),
                                 distanceToSegment(p, head.left, head.right)});
            },
            [&](const PenMark& pen) { return distanceToPolyline(p, pen.points); },
            [&](const HighlighterMark& stroke) { return distanceToPolyline(p, stroke.points); },
            [](const auto&) { return INFINITY; },
        },
        mark.shape);
    return distance <= reach;
}

std::optional<std::size_t> markAt(const std::vector<MarkRef>& marks, MarkPoint point,
                                  float tolerance) {
    for (std::size_t i = marks.size(); i-- > 0;)
        if (hitsMark(*marks[i], point, tolerance)) return i;
    return std::nullopt;
}

std::vector<MarkPoint> handlesOf(const Mark& mark) {
    return std::visit(
        Overloaded{
            [](const RectangleMark& box) { return boxCorners(box.corner1, box.corner2); },
            [](const EllipseMark& box) { return boxCorners(box.corner1, box.corner2); },
            [](const LineMark& line) {
                return std::vector<MarkPoint>{line.start, line.end};
            },
            [](const ArrowMark& arrow) {
                return std::vector<MarkPoint>{arrow.start, arrow.end};
            },
            [](const MosaicMark& box) { return boxCorners(box.corner1, box.corner2); },
            [](const auto&) { return std::vector<MarkPoint>{}; },
        },
        mark.shape);
}

std::optional<int> handleAt(const Mark& mark, MarkPoint point, float tolerance) {
    std::vector<MarkPoint> handles = handlesOf(mark);
    for (std::size_t i = handles.size(); i-- > 0;)
        if (std::abs(handles[i].x - point.x) <= tolerance &&
            std::abs(handles[i].y - point.y) <= tolerance)
            return static_cast<int>(i);
    return std::nullopt;
}

Mark withHandleAt(const Mark& mark, int handle, MarkPoint to) {
    Mark out = mark;
    std::visit(Overloaded{
                   [&](RectangleMark& box) { box = boxWithCorner(box, handle, to); },
                   [&](EllipseMark& box) { box = boxWithCorner(box, handle, to); },
                   [&](LineMark& line) { line = segmentWithEnd(line, handle, to); },
                   [&](ArrowMark& arrow) { arrow = segmentWithEnd(arrow, handle, to); },
                   [&](MosaicMark& box) { box = boxWithCorner(box, handle, to); },
                   [](auto&) {},
               },
               out.shape);
    return out;
}

Mark translated(const Mark& mark, float dx, float dy) {
    Mark out = mark;
    std::visit(
        Overloaded{
            [&](RectangleMark& box) {
                box = {moved(box.corner1, dx, dy), moved(box.corner2, dx, dy)};
            },
            [&](EllipseMark& box) {
                box = {moved(box.corner1, dx, dy), moved(box.corner2, dx, dy)};
            },
            [&](LineMark& line) {
                line = {moved(line.start, dx, dy), moved(line.end, dx, dy)};
            },
            [&](ArrowMark& arrow) {
                arrow = {moved(arrow.start, dx, dy), moved(arrow.end, dx, dy)};
            },
            [&](PenMark& pen) { pen.points = movedAll(pen.points, dx, dy); },
            [&](HighlighterMark& stroke) { stroke.points = movedAll(stroke.points, dx, dy); },
            [&](TextMark& text) { text.origin = moved(text.origin, dx, dy); },
            [&](StepMark& step) { step.centre = moved(step.centre, dx, dy); },
            [&](MosaicMark& box) {
                box.corner1 = moved(box.corner1, dx, dy);
                box.corner2 = moved(box.corner2, dx, dy);
            },
        },
        out.shape);
    return out;
}
