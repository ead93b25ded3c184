#pragma once

#include "image/rect.h"

// Replaces capturedImage with the screen area `chosen`; a capture that fails
// leaves the previous one.
void captureIntoImage(const Rect& chosen);
