/*
 * Draws and measures multi-line text with GDI+, taking the line spacing from GDI's metrics for the
 * same face. Drawing and measuring share the font, the format, the line splitting and the spacing,
 * so a change to one of these helpers moves both alike and the measured box keeps matching the
 * ink.
 */
#include "platform/win32/drawing/text_ink.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/text_family.h"
#include "platform/win32/display/message_font.h"
#include "platform/win32/foundation/unique_handles.h"

namespace win32 {

namespace {

// The family the text entry's font has for `text`; the generic sans serif one
// when GDI+ cannot use it.
std::unique_ptr<Gdiplus::Font> inkFont(std::wstring_view text, float pixelHeight) {
    // The whole text decides the family, so its lines do not differ. The rounded height serves
    // only to find the face; the ink below keeps the fractional one.
    LOGFONTW logFont = textFontOfHeight(static_cast<int>(std::lround(pixelHeight)), holdsCjk(text));
    Gdiplus::FontFamily family(logFont.lfFaceName);
    const Gdiplus::FontFamily* chosen =
        family.GetLastStatus() == Gdiplus::Ok ? &family : Gdiplus::FontFamily::GenericSansSerif();
    // Pixel units keep the size independent of the graphics' resolution.
    return std::make_unique<Gdiplus::Font>(chosen, pixelHeight, Gdiplus::FontStyleRegular,
                                           Gdiplus::UnitPixel);
}

// Typographic layout puts a line's first glyph at the origin, as the entry does.
std::unique_ptr<Gdiplus::StringFormat> inkFormat() {
    auto format =
        std::make_unique<Gdiplus::StringFormat>(Gdiplus::StringFormat::GenericTypographic());
    // Wrapping would add line breaks that textLines does not know of, and without the second flag
    // spaces at a line's end would measure as nothing.
    format->SetFormatFlags(format->GetFormatFlags() | Gdiplus::StringFormatFlagsNoWrap |
                           Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
    return format;
}

}  // namespace

// The views point into `text` and last only as long as its characters do. A final '\n' yields one
// more, empty line: "a\n" gives "a" and "".
std::vector<std::wstring_view> textLines(std::wstring_view text) {
    std::vector<std::wstring_view> lines;
    for (;;) {
        std::size_t end = text.find(L'\n');
        lines.push_back(text.substr(0, end));
        if (end == std::wstring_view::npos) return lines;
        text.remove_prefix(end + 1);
    }
}

float textLineSpacing(std::wstring_view text, float pixelHeight) {
    // At least 1, since a height of 0 asks GDI for a default size and would divide by zero below.
    const int em = std::max(1, static_cast<int>(std::lround(pixelHeight)));
    LOGFONTW logFont = textFontOfHeight(em, holdsCjk(text));
    unique_hfont font(::CreateFontIndirectW(&logFont));
    unique_hdc_mem dc(::CreateCompatibleDC(nullptr));
    TEXTMETRICW metrics{};
    if (!font || !dc) return pixelHeight * 1.25f;
    // Declared after the font and the DC, so it is destroyed before either of them.
    unique_select_object selection(dc.get(), font.get());
    if (!::GetTextMetricsW(dc.get(), &metrics)) return pixelHeight * 1.25f;
    // Scales the whole-pixel metrics back to the exact height: for 20.4 the em is 20, and a
    // tmHeight of 27 gives 27 * 20.4 / 20 = 27.54.
    return static_cast<float>(metrics.tmHeight) * pixelHeight / static_cast<float>(em);
}

void drawTextInk(Gdiplus::Graphics& graphics, std::wstring_view text, Gdiplus::PointF origin,
                 float pixelHeight, Rgb color) {
    auto font = inkFont(text, pixelHeight);
    auto format = inkFormat();
    Gdiplus::SolidBrush ink(Gdiplus::Color(255, color.red, color.green, color.blue));
    // The graphics is the caller's, so its hint is put back at the end.
    const Gdiplus::TextRenderingHint hint = graphics.GetTextRenderingHint();
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    const float spacing = textLineSpacing(text, pixelHeight);
    float top = origin.Y;
    for (std::wstring_view line : textLines(text)) {
        if (!line.empty())
            graphics.DrawString(line.data(), static_cast<INT>(line.size()), font.get(),
                                Gdiplus::PointF(origin.X, top), format.get(), &ink);
        // Empty lines draw nothing but still take their height.
        top += spacing;
    }
    graphics.SetTextRenderingHint(hint);
}

Gdiplus::SizeF measureTextInk(std::wstring_view text, float pixelHeight) {
    auto font = inkFont(text, pixelHeight);
    auto format = inkFormat();
    unique_hdc_mem dc(::CreateCompatibleDC(nullptr));
    // Measured on a memory DC with the rendering hint used for drawing, as the hint can affect the
    // widths.
    Gdiplus::Graphics graphics(dc.get());
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    const std::vector<std::wstring_view> lines = textLines(text);
    float widest = 0;
    for (std::wstring_view line : lines) {
        Gdiplus::RectF box;
        if (!line.empty() &&
            graphics.MeasureString(line.data(), static_cast<INT>(line.size()), font.get(),
                                   Gdiplus::PointF(0, 0), format.get(), &box) == Gdiplus::Ok)
            widest = std::max(widest, box.Width);
    }
    // A line that is empty or fails to measure adds no width, yet still counts in the height.
    return {widest, textLineSpacing(text, pixelHeight) * static_cast<float>(lines.size())};
}

}  // namespace win32
