#pragma once

// Draws the editor's marks with GDI+, anti-aliased, in image coordinates
// through the graphics' transform.

#include <vector>

#include "marks/marks.h"
#include "platform/win32/drawing/gdiplus_session.h"

namespace win32 {

// The marks from the `first` on that reach `imageArea`, each numbered as
// its place among all of them has it.
void drawMarks(Gdiplus::Graphics& graphics, const std::vector<MarkRef>& marks,
               const Rect& imageArea, std::size_t first = 0);

}  // namespace win32
