#pragma once

#include <windows.h>

namespace win32 {

// Draws the part `box` of `source` (`picture` pixels) stretched over
// (0, 0)-(`shown`) with sharp squares, in whole blocks of the stretch: a block
// of shown/g pixels shows picture/g pixels (g their greatest common divisor)
// the same way wherever it lies, so each pixel is the one that stretching the
// whole picture gives it, while only the blocks under `box` are stretched.
bool stretchInBlocks(HDC dc, const RECT& box, SIZE shown, HDC source, SIZE picture);

}  // namespace win32
