#pragma once

#include "image/rect.h"

// Replaces capturedImage with the screen area `chosen`; an area that yields
// nothing empties it.
void captureIntoImage(const Rect& chosen);
