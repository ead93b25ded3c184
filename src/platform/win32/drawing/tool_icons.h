#pragma once

// The toolbar's pictures, drawn with GDI+ at whatever size the DPI gives, so
// that no bitmap ships with the program.

#include "platform/forms.h"
#include "platform/win32/drawing/gdiplus_session.h"

namespace win32 {

void drawToolIcon(Gdiplus::Graphics& graphics, ToolIcon icon, const Gdiplus::RectF& box, Rgb swatch,
                  bool enabled);

}  // namespace win32
