/*
 * Draws a list of marks in order, so that later ones cover earlier ones. drawMarks skips those
 * whose bounds miss the requested area and hands the others to drawMark, which builds a pen for
 * the one mark and picks the drawing by the type of its shape. Since that pen is not shared
 * between marks, a shape may change its caps or joins freely. Mosaics pass through without being
 * drawn.
 */
#include "platform/win32/drawing/mark_renderer.h"

#include <algorithm>

#include "marks/mark_sizes.h"
#include "platform/win32/drawing/step_marker_drawing.h"
#include "platform/win32/drawing/text_ink.h"

namespace win32 {

namespace {

// Percent becomes an alpha of 0 to 255, rounded down: 50 gives 127 and 100 gives 255. A value
// outside 0 to 100 would wrap in the BYTE.
Gdiplus::Color gdiplusColor(Rgb color, int opacityPercent = 100) {
    return Gdiplus::Color(static_cast<BYTE>(opacityPercent * 255 / 100), color.red, color.green,
                          color.blue);
}

Gdiplus::PointF pointF(MarkPoint p) {
    return {p.x, p.y};
}

// The corners may come in either order, while GDI+ needs a width and height that are not negative:
// (30, 10) and (10, 40) give left 10, top 10, width 20, height 30.
Gdiplus::RectF boxF(MarkPoint a, MarkPoint b) {
    float left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    return {left, top, std::abs(a.x - b.x), std::abs(a.y - b.y)};
}

void roundEnds(Gdiplus::Pen& pen) {
    pen.SetLineCap(Gdiplus::LineCapRound, Gdiplus::LineCapRound, Gdiplus::DashCapRound);
    pen.SetLineJoin(Gdiplus::LineJoinRound);
}

void drawStroke(Gdiplus::Graphics& graphics, Gdiplus::Pen& pen,
                const std::vector<MarkPoint>& points) {
    // A line needs two points, so a stroke of a single point leaves nothing on the picture.
    if (points.size() < 2) return;
    std::vector<Gdiplus::PointF> path;
    path.reserve(points.size());
    for (MarkPoint p : points) path.push_back(pointF(p));
    // One path: where the stroke crosses itself it is filled once, not twice.
    Gdiplus::GraphicsPath outline;
    outline.AddLines(path.data(), static_cast<INT>(path.size()));
    graphics.DrawPath(&pen, &outline);
}

void drawArrow(Gdiplus::Graphics& graphics, Gdiplus::Pen& pen, const ArrowMark& arrow,
               const Mark& mark) {
    ArrowHead head = arrowHead(arrow, mark.width);
    // The shaft ends at head.base, where a round cap would reach half the pen's width further into
    // the head. The start keeps its round cap.
    pen.SetEndCap(Gdiplus::LineCapFlat);
    graphics.DrawLine(&pen, pointF(arrow.start), pointF(head.base));
    // The head is filled at full opacity, whatever opacity the pen has from the mark's kind.
    Gdiplus::SolidBrush fill(gdiplusColor(mark.color));
    Gdiplus::PointF corners[] = {pointF(head.tip), pointF(head.left), pointF(head.right)};
    graphics.FillPolygon(&fill, corners, 3);
}

void drawMark(Gdiplus::Graphics& graphics, const Mark& mark, int stepNumber) {
    Gdiplus::Pen pen(gdiplusColor(mark.color, kindOf(mark).opacityPercent), strokeWidth(mark));
    roundEnds(pen);
    std::visit(Overloaded{
                   [&](const RectangleMark& box) {
                       // Overrides the round join set above, which would round off the rectangle's
                       // corners.
                       pen.SetLineJoin(Gdiplus::LineJoinMiter);
                       graphics.DrawRectangle(&pen, boxF(box.corner1, box.corner2));
                   },
                   [&](const EllipseMark& box) {
                       graphics.DrawEllipse(&pen, boxF(box.corner1, box.corner2));
                   },
                   [&](const LineMark& line) {
                       graphics.DrawLine(&pen, pointF(line.start), pointF(line.end));
                   },
                   [&](const ArrowMark& arrow) { drawArrow(graphics, pen, arrow, mark); },
                   [&]<class Kind>(const StrokeMark<Kind>& stroke) {
                       drawStroke(graphics, pen, stroke.points);
                   },
                   [&](const TextMark& text) {
                       // The origin is a pixel's corner; GDI+ puts pixel centres on whole numbers.
                       drawTextInk(graphics, text.text,
                                   {text.origin.x - 0.5f, text.origin.y - 0.5f},
                                   static_cast<float>(textPixelHeight(mark.width)), mark.color);
                   },
                   [&](const StepMark& step) {
                       drawStepMarker(graphics, step.centre,
                                      static_cast<float>(stepMarkerDiameter(mark.width)),
                                      stepNumber, mark.color);
                   },
                   // Painted last, from the capture, by the view and the flattening.
                   [](const MosaicMark&) {},
               },
               mark.shape);
}

bool overlaps(const Rect& a, const Rect& b) {
    return !intersect(a, b).empty();
}

}  // namespace

void drawMarks(Gdiplus::Graphics& graphics, const std::vector<MarkRef>& marks,
               const Rect& imageArea, std::size_t first) {
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    const std::vector<int> numbers = stepNumbers(marks);
    // The bounds only decide whether a mark is drawn; one that reaches the area is drawn whole,
    // and cutting it off is left to the graphics. markBounds must therefore cover all the ink, or
    // a partial redraw would lose a mark's edge. A `first` at or past the end draws nothing.
    for (std::size_t i = first; i < marks.size(); ++i)
        if (overlaps(markBounds(*marks[i]), imageArea)) drawMark(graphics, *marks[i], numbers[i]);
}

}  // namespace win32
