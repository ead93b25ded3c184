#pragma once

#include "image/rect.h"

// Gives the main window a capture of the screen area `chosen`; a capture that fails
// leaves the previous one.
void captureIntoImage(const Rect& chosen);
