#pragma once

#include <memory>

#include "platform/win32/controls/canvas_backdrop.h"

namespace win32 {

// Copies the primary display now, for an overlay that draws its translucency
// at `alpha` itself; null, with the last error set, when the copy fails.
std::shared_ptr<CanvasBackdrop> freezeScreen(int alpha);

// While an overlay shows a frozen screen, captures read it instead of the
// screen; the overlay's canvas holds it, so it goes with the canvas.
void showFrozenScreen(const std::shared_ptr<CanvasBackdrop>& frozen);
std::shared_ptr<CanvasBackdrop> shownFrozenScreen();

}  // namespace win32
