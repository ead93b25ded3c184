/*
 * Draws toolbar icons as vector shapes, so they scale to any box. drawToolIcon wraps the box in a
 * 16 x 16 grid, makes a pen and brush in the enabled or disabled grey, and switches on the icon,
 * drawing simple shapes in place and leaving the others to helpers. Shapes with colours of their
 * own bypass that shared ink. The smoothing mode is left as the caller set it.
 */
#include "platform/win32/drawing/tool_icons.h"

namespace win32 {

namespace {

// Pen and brush share one colour, so stroked and filled parts of an icon match: dark grey when
// enabled, light grey when not. The width is in the graphics' units, already scaled by the grid.
struct IconPen {
    Gdiplus::Pen pen;
    Gdiplus::SolidBrush brush;
    IconPen(bool enabled, float width)
        : pen(enabled ? Gdiplus::Color(255, 40, 40, 40) : Gdiplus::Color(255, 160, 160, 160),
              width),
          brush(enabled ? Gdiplus::Color(255, 40, 40, 40) : Gdiplus::Color(255, 160, 160, 160)) {
        pen.SetLineCap(Gdiplus::LineCapRound, Gdiplus::LineCapRound, Gdiplus::DashCapRound);
        pen.SetLineJoin(Gdiplus::LineJoinRound);
    }
};

// Points in a 16 x 16 design grid, mapped into the box.
struct Grid {
    // In a box at X 10 that is 32 wide, grid x 4 lands on 10 + 4 * 32 / 16 = 18.
    Gdiplus::RectF box;
    Gdiplus::PointF at(float x, float y) const {
        return {box.X + x * box.Width / 16, box.Y + y * box.Height / 16};
    }
    // Lengths scale by the width alone, while at() scales each axis by its own side. The two agree
    // only in a square box; in another one, shapes sized by units() would drift from those placed
    // by points.
    float units(float n) const { return n * box.Width / 16; }
};

void drawArrowShape(Gdiplus::Graphics& g, IconPen& ink, const Grid& grid) {
    // The shaft stops at (11, 5), past the middle of the head's base at (10, 6), so its round end
    // is hidden within the head and does not blunt the tip.
    g.DrawLine(&ink.pen, grid.at(2, 14), grid.at(11, 5));
    Gdiplus::PointF head[] = {grid.at(14, 2), grid.at(8, 4), grid.at(12, 8)};
    g.FillPolygon(&ink.brush, head, 3);
}

void drawCurvedArrow(Gdiplus::Graphics& g, IconPen& ink, const Grid& grid, bool forward) {
    float sign = forward ? 1.0f : -1.0f;
    float mid = 8;
    // Mirrors around the middle of the grid for the backward arrow: 3 becomes 8 - (3 - 8) = 13,
    // while forward leaves it at 3. The y values are shared.
    auto x = [&](float v) { return mid + sign * (v - mid); };
    // The curve ends at 11, just inside the head, whose base is at 10, so no gap shows between
    // them.
    Gdiplus::PointF curve[] = {grid.at(x(3), 12), grid.at(x(5), 5), grid.at(x(11), 5)};
    g.DrawCurve(&ink.pen, curve, 3);
    Gdiplus::PointF head[] = {grid.at(x(14), 5), grid.at(x(10), 2), grid.at(x(10), 8)};
    g.FillPolygon(&ink.brush, head, 3);
}

void drawWidthBar(Gdiplus::Graphics& g, bool enabled, const Grid& grid, float width) {
    // Needs a pen of its own because the thickness is what the icon shows: 2.5 units in a box 32
    // wide make a bar of 5.
    IconPen ink(enabled, grid.units(width));
    g.DrawLine(&ink.pen, grid.at(3, 8), grid.at(13, 8));
}

void drawMagnifier(Gdiplus::Graphics& g, IconPen& ink, const Grid& grid, bool plus) {
    // The lens spans 2 to 11, so its centre is 6.5, where the minus and plus strokes below cross.
    // The handle starts at (10, 10), just by the rim.
    g.DrawEllipse(&ink.pen,
                  Gdiplus::RectF(grid.at(2, 2).X, grid.at(2, 2).Y, grid.units(9), grid.units(9)));
    g.DrawLine(&ink.pen, grid.at(10, 10), grid.at(14, 14));
    g.DrawLine(&ink.pen, grid.at(4.5f, 6.5f), grid.at(8.5f, 6.5f));
    if (plus) g.DrawLine(&ink.pen, grid.at(6.5f, 4.5f), grid.at(6.5f, 8.5f));
}

// Takes no enabled flag: the colour shown stays true in either state.
void drawSwatch(Gdiplus::Graphics& g, const Grid& grid, Rgb color) {
    Gdiplus::SolidBrush fill(Gdiplus::Color(255, color.red, color.green, color.blue));
    Gdiplus::RectF square(grid.at(2, 2).X, grid.at(2, 2).Y, grid.units(12), grid.units(12));
    g.FillRectangle(&fill, square);
    // A grey edge keeps a white or pale swatch visible on a light background. Its width is fixed
    // and does not grow with the grid.
    Gdiplus::Pen edge(Gdiplus::Color(255, 90, 90, 90), 1);
    g.DrawRectangle(&edge, square);
}

void drawColourWheel(Gdiplus::Graphics& g, const Grid& grid) {
    const Gdiplus::Color colours[] = {
        {255, 229, 57, 53}, {255, 253, 216, 53}, {255, 67, 160, 71}, {255, 30, 136, 229}};
    Gdiplus::RectF circle(grid.at(2, 2).X, grid.at(2, 2).Y, grid.units(12), grid.units(12));
    // GDI+ counts angles clockwise from the right, so the quarters run from lower right through
    // lower left and upper left to upper right.
    for (int i = 0; i < 4; ++i) {
        Gdiplus::SolidBrush fill(colours[i]);
        g.FillPie(&fill, circle, 90.0f * i, 90.0f);
    }
}

// A filled circle with a white "1".
void drawStepIcon(Gdiplus::Graphics& g, const IconPen& ink, const Grid& grid) {
    g.FillEllipse(&ink.brush,
                  Gdiplus::RectF(grid.at(2, 2).X, grid.at(2, 2).Y, grid.units(12), grid.units(12)));
    // The digit is stroked and not typed, so it needs no font: a stem, and a short flag from its
    // top down to the left. It stays white on the disabled grey too.
    Gdiplus::Pen digit(Gdiplus::Color(255, 255, 255, 255), grid.units(1.6f));
    g.DrawLine(&digit, grid.at(8, 5), grid.at(8, 11));
    g.DrawLine(&digit, grid.at(8, 5), grid.at(6.5f, 6.5f));
}

// A chequer of grey squares.
void drawMosaicIcon(Gdiplus::Graphics& g, bool enabled, const Grid& grid) {
    // The chequer has greys of its own, so the disabled state fades it by alpha instead of
    // changing the shade.
    const BYTE alpha = enabled ? 255 : 110;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            // Even sums are light, which makes the four corners and the centre light and the other
            // four squares dark.
            const BYTE shade = static_cast<BYTE>((row + column) % 2 ? 90 : 190);
            Gdiplus::SolidBrush square(Gdiplus::Color(alpha, shade, shade, shade));
            // Squares of 4 units from 2 on fill 2 to 14 without gaps: column 2 starts at 2 + 4 * 2
            // = 10 and ends at 14.
            g.FillRectangle(&square, Gdiplus::RectF(grid.at(2 + 4 * column, 2 + 4 * row).X,
                                                    grid.at(2 + 4 * column, 2 + 4 * row).Y,
                                                    grid.units(4), grid.units(4)));
        }
}

// Two corner brackets crossing, as a cutting frame.
void drawCropIcon(Gdiplus::Graphics& g, IconPen& ink, const Grid& grid) {
    // The brackets cross at (4, 4) and (12, 12), and each runs on past the crossings to form the
    // frame's overhanging ends.
    Gdiplus::PointF upper[] = {grid.at(4, 1), grid.at(4, 12), grid.at(15, 12)};
    Gdiplus::PointF lower[] = {grid.at(1, 4), grid.at(12, 4), grid.at(12, 15)};
    g.DrawLines(&ink.pen, upper, 3);
    g.DrawLines(&ink.pen, lower, 3);
}

}  // namespace

void drawToolIcon(Gdiplus::Graphics& g, ToolIcon icon, const Gdiplus::RectF& box, Rgb swatch,
                  bool enabled) {
    Grid grid{box};
    // The common stroke is 1.4 units, so a box 32 wide gets lines of 2.8.
    IconPen ink(enabled, grid.units(1.4f));
    switch (icon) {
        case ToolIcon::none:
            return;
        case ToolIcon::select: {
            // The outline runs from the tip at (4, 2) down the left side, round the tail and back;
            // FillPolygon closes it from the last point.
            Gdiplus::PointF cursor[] = {grid.at(4, 2),  grid.at(4, 13),  grid.at(7, 10),
                                        grid.at(9, 14), grid.at(11, 13), grid.at(9, 9),
                                        grid.at(13, 9)};
            g.FillPolygon(&ink.brush, cursor, 7);
            return;
        }
        case ToolIcon::crop:
            drawCropIcon(g, ink, grid);
            return;
        case ToolIcon::rectangle:
            g.DrawRectangle(&ink.pen, Gdiplus::RectF(grid.at(2, 4).X, grid.at(2, 4).Y,
                                                     grid.units(12), grid.units(8)));
            return;
        case ToolIcon::ellipse:
            g.DrawEllipse(&ink.pen, Gdiplus::RectF(grid.at(2, 3).X, grid.at(2, 3).Y, grid.units(12),
                                                   grid.units(10)));
            return;
        case ToolIcon::line:
            g.DrawLine(&ink.pen, grid.at(2, 14), grid.at(14, 2));
            return;
        case ToolIcon::arrow:
            drawArrowShape(g, ink, grid);
            return;
        case ToolIcon::pen: {
            Gdiplus::PointF stroke[] = {grid.at(2, 12), grid.at(5, 5), grid.at(9, 11),
                                        grid.at(14, 3)};
            // The spline passes through all four points, so they are places on the stroke and not
            // mere handles.
            g.DrawCurve(&ink.pen, stroke, 4);
            return;
        }
        case ToolIcon::highlighter: {
            // A translucent yellow band that keeps its colour when disabled; only the slanted
            // stroke drawn over it turns grey.
            Gdiplus::Pen wide(Gdiplus::Color(110, 253, 216, 53), grid.units(5));
            wide.SetLineCap(Gdiplus::LineCapRound, Gdiplus::LineCapRound, Gdiplus::DashCapRound);
            g.DrawLine(&wide, grid.at(3, 11), grid.at(13, 11));
            g.DrawLine(&ink.pen, grid.at(5, 9), grid.at(11, 3));
            return;
        }
        case ToolIcon::swatch:
            drawSwatch(g, grid, swatch);
            return;
        case ToolIcon::moreColors:
            drawColourWheel(g, grid);
            return;
        case ToolIcon::widthThin:
            // The three bars differ only in this width, given in grid units; drawWidthBar makes
            // its own pen, so the shared one goes unused.
            drawWidthBar(g, enabled, grid, 1.2f);
            return;
        case ToolIcon::widthMedium:
            drawWidthBar(g, enabled, grid, 2.5f);
            return;
        case ToolIcon::widthThick:
            drawWidthBar(g, enabled, grid, 4.5f);
            return;
        case ToolIcon::undo:
            drawCurvedArrow(g, ink, grid, false);
            return;
        case ToolIcon::redo:
            drawCurvedArrow(g, ink, grid, true);
            return;
        case ToolIcon::zoomOut:
            drawMagnifier(g, ink, grid, false);
            return;
        case ToolIcon::zoomIn:
            drawMagnifier(g, ink, grid, true);
            return;
        case ToolIcon::text: {
            // A bar from 3 to 13 with its stem at 8, the middle, makes the letter T without a
            // font.
            Gdiplus::PointF letter[] = {grid.at(3, 3), grid.at(13, 3)};
            g.DrawLines(&ink.pen, letter, 2);
            g.DrawLine(&ink.pen, grid.at(8, 3), grid.at(8, 14));
            return;
        }
        case ToolIcon::step:
            drawStepIcon(g, ink, grid);
            return;
        case ToolIcon::mosaic:
            drawMosaicIcon(g, enabled, grid);
            return;
    }
}

}  // namespace win32
