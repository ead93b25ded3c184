#pragma once

// The toolbar's icons as GDI+ draws them on a button's background, kept for
// the process, so that an editor opened after the first, and every repaint,
// copies them instead of drawing them with GDI+ again.

#include <windows.h>

#include "platform/forms.h"
#include "platform/win32/drawing/gdiplus_session.h"

namespace win32 {

// Puts `icon`, drawn in `box` over `background`, into the inside of `button`
// on `dc`, less its one-pixel edge; false when it cannot, and nothing is drawn.
bool drawCachedToolIcon(HDC dc, const RECT& button, COLORREF background, ToolIcon icon,
                        const Gdiplus::RectF& box, Rgb swatch, bool enabled);

}  // namespace win32
