#pragma once

// The size a crop rectangle shows beside it while it is set, as crop tools
// do: its width and height in picture pixels, on a small filled label near
// its top-left corner, always inside the view.

#include <string>

#include "image/rect.h"

// "200 × 150" for a rectangle 200 pixels wide and 150 high.
std::wstring cropSizeText(const Rect& crop);

// Where a label of `label` size goes for a crop framed at `framed` on a view
// of `view` size (both in the view's pixels): above the frame's top-left
// corner, `gap` pixels off it; inside the frame at that corner when there is
// no room above; moved into the view where it would leave it.
Rect cropLabelBounds(const Rect& framed, Size label, Size view, int gap);
