#pragma once

#include <windows.h>

namespace win32 {

// The system gives a wheel turn to the window with the keyboard; one over
// another window or control of this program goes to that one instead, so that
// a pin zooms and the editor's view scrolls under the pointer whichever window
// is active. What a control leaves alone goes up to its parent.
void sendWheelUnderPointer(MSG& message);

// While another program has the keyboard its windows get the wheel (every
// system before Windows 10, and 10 and 11 with "scroll inactive windows"
// off). While a window whose form takes the wheel without the focus is open,
// a low-level mouse hook hands a wheel turned over one to the control under
// the pointer, and lets every other wheel pass; the keyboard stays where it is.
void holdWheelHook();
void releaseWheelHook();
bool wheelHookHeld();

// What the hook does with a wheel turn at `point` on the screen: true when it
// was handed to a window of this thread, and is not to go on to the system.
bool handWheelToWindowUnder(UINT message, POINT point, short delta);

}  // namespace win32
