#pragma once

// The zoom a picture opens at in the editor's view. Pure.

#include "image/rect.h"

struct OpeningZoom {
    double zoom = 1.0;
    // Shown from its top-left corner rather than centred on the view's.
    bool fromTop = false;
};

// The whole picture, at 100 % at most; but a picture so much taller than wide
// that the whole of it would be shrunk to under half the zoom that fits its
// width (a long capture: 30,000 pixels to a line) opens at that width's zoom,
// 100 % at most, from its top. `scrollBarWidth` is what the vertical scroll
// bar then takes of the view's width.
OpeningZoom openingZoom(Size picture, Size view, int scrollBarWidth);
