/*
 * Measures the text of a crop's size and draws it centred in a padded box beside the crop's frame.
 * draw takes its box from bounds, so both agree on the place when given the same arguments. Both
 * get their font from fontAt, which keeps one font for the last DPI asked for, and both put back
 * what they selected into the device context.
 */
#include "platform/win32/drawing/crop_size_label.h"

#include <string>

#include "platform/crop_label.h"
#include "platform/win32/display/dpi.h"
#include "platform/win32/display/message_font.h"

namespace win32 {

namespace {
constexpr int kPaddingAcross = 4;  // at 96 dpi
constexpr int kPaddingDown = 2;
constexpr int kGap = 5;  // off the frame, which lies 2 pixels outside the crop
}  // namespace

HGDIOBJ CropSizeLabel::fontAt(int dpi) {
    // The DPI is noted even when no font came back, so a failure is not tried again until the DPI
    // changes; the stock font serves meanwhile.
    if (fontDpi_ != dpi) {
        font_ = guiFontAt(dpi);
        fontDpi_ = dpi;
    }
    return font_ ? font_.get() : ::GetStockObject(DEFAULT_GUI_FONT);
}

RECT CropSizeLabel::bounds(HDC dc, const Rect& crop, const RECT& framed, SIZE client, int dpi) {
    const std::wstring text = cropSizeText(crop);
    HGDIOBJ before = ::SelectObject(dc, fontAt(dpi));
    SIZE extent{};
    const bool measured =
        ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    ::SelectObject(dc, before);
    if (!measured) return {};
    // Padding counts on both sides: at 192 dpi the box is 16 pixels wider and 8 higher than the
    // text.
    const Size label{extent.cx + 2 * scaleToDpi(kPaddingAcross, dpi),
                     extent.cy + 2 * scaleToDpi(kPaddingDown, dpi)};
    const Rect place = cropLabelBounds({framed.left, framed.top, framed.right, framed.bottom},
                                       label, {client.cx, client.cy}, scaleToDpi(kGap, dpi));
    return {place.left, place.top, place.right, place.bottom};
}

void CropSizeLabel::draw(HDC dc, const Rect& crop, const RECT& framed, SIZE client, int dpi) {
    const RECT box = bounds(dc, crop, framed, client, dpi);
    if (::IsRectEmpty(&box)) return;
    unique_hbrush fill(::CreateSolidBrush(kCropLabelFill));
    ::FillRect(dc, &box, fill ? fill.get() : static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    const std::wstring text = cropSizeText(crop);
    HGDIOBJ before = ::SelectObject(dc, fontAt(dpi));
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = ::SetTextColor(dc, RGB(255, 255, 255));
    RECT inside = box;
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &inside,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    ::SetTextColor(dc, oldColour);
    ::SetBkMode(dc, oldMode);
    ::SelectObject(dc, before);
}

}  // namespace win32
