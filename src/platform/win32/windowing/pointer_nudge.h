#pragma once

#include <windows.h>

namespace win32 {

// An arrow key pressed in a window whose form asks for it moves the pointer by
// one pixel, by ten with Shift, kept on the primary display. The pointer itself
// moves, so the window under it gets the move as from the mouse. True when the
// key was taken.
bool pointerNudgedByArrowKey(const MSG& message);

}  // namespace win32
