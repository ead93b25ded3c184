#pragma once

#include <windows.h>

namespace win32 {

// The system gives a wheel turn to the window with the keyboard; one over
// another window of this program goes to that window instead, so that a pin
// zooms under the pointer whichever window is active.
void sendWheelUnderPointer(MSG& message);

}  // namespace win32
