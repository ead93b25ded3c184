#pragma once

// Draws the editor's marks with GDI+, anti-aliased, in image coordinates
// through the graphics' transform.

#include <vector>

#include "marks/marks.h"
#include "platform/win32/drawing/gdiplus_session.h"

namespace win32 {

void drawMarks(Gdiplus::Graphics& graphics, const std::vector<MarkRef>& marks,
               const Rect& imageArea);

}  // namespace win32
