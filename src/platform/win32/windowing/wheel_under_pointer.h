#pragma once

#include <windows.h>

namespace win32 {

// The system gives a wheel turn to the window with the keyboard; one over
// another window or control of this program goes to that one instead, so that
// a pin zooms and the editor's view scrolls under the pointer whichever window
// is active. What a control leaves alone goes up to its parent.
void sendWheelUnderPointer(MSG& message);

}  // namespace win32
