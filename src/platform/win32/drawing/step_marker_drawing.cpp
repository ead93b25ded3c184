/*
 * Fills a circle and lays a number over it as a filled outline. The digits are first laid out at a
 * fixed size, then measured, scaled and moved by one matrix, so the fit depends on their real ink
 * and not on font metrics.
 */
#include "platform/win32/drawing/step_marker_drawing.h"

#include <algorithm>
#include <string>

#include "marks/step_marker_ink.h"
#include "platform/win32/display/message_font.h"

namespace win32 {

namespace {

// Share of the circle's diameter the digits' ink may take.
constexpr float kDigitsWidth = 0.72f;
// At a diameter of 40 the ink may be 28.8 wide and 20 high; the tighter limit sets the scale.
constexpr float kDigitsHeight = 0.5f;
constexpr float kOutlineEm = 100;

Gdiplus::Color opaque(Rgb color) {
    return Gdiplus::Color(255, color.red, color.green, color.blue);
}

}  // namespace

void drawStepMarker(Gdiplus::Graphics& graphics, MarkPoint centre, float diameter, int number,
                    Rgb fill) {
    Gdiplus::SolidBrush circle(opaque(fill));
    graphics.FillEllipse(&circle, centre.x - diameter / 2, centre.y - diameter / 2, diameter,
                         diameter);
    // A number below 1 leaves the plain circle.
    if (number < 1) return;
    const std::wstring digits = std::to_wstring(number);
    LOGFONTW font = messageFontOfHeight(static_cast<int>(kOutlineEm), true);
    Gdiplus::FontFamily family(font.lfFaceName);
    const Gdiplus::FontFamily* chosen =
        family.GetLastStatus() == Gdiplus::Ok ? &family : Gdiplus::FontFamily::GenericSansSerif();
    Gdiplus::GraphicsPath outline;
    outline.AddString(digits.c_str(), static_cast<INT>(digits.size()), chosen,
                      Gdiplus::FontStyleBold, kOutlineEm, Gdiplus::PointF(0, 0),
                      Gdiplus::StringFormat::GenericTypographic());
    Gdiplus::RectF ink;
    // Ink without width or height would make the scale below divide by zero.
    if (outline.GetBounds(&ink) != Gdiplus::Ok || ink.Width <= 0 || ink.Height <= 0) return;
    // The ink itself is centred, not the font's line box.
    const float scale =
        std::min(kDigitsWidth * diameter / ink.Width, kDigitsHeight * diameter / ink.Height);
    // GDI+ prepends each step by default, so they take effect from the last to the first: ink
    // centre to zero, scale, then move to the circle's centre.
    Gdiplus::Matrix place;
    place.Translate(centre.x, centre.y);
    place.Scale(scale, scale);
    place.Translate(-(ink.X + ink.Width / 2), -(ink.Y + ink.Height / 2));
    outline.Transform(&place);
    Gdiplus::SolidBrush digitsInk(opaque(stepDigitInk(fill)));
    graphics.FillPath(&digitsInk, &outline);
}

}  // namespace win32
