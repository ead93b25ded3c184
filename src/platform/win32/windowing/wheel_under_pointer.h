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
// The hook runs on a thread of its own that never waits for the window thread:
// the system stalls every pointer event for a slow hook, and past its timeout
// removes the hook without a word.
// `window` is held from its creation to its WM_DESTROY.
void holdWheelHook(HWND window);
void releaseWheelHook(HWND window);
bool wheelHookHeld();

// What the hook does with a wheel turn: true when it was posted to the control
// under the pointer of a held window, and is not to go on to the system. One
// that a process of lower integrity injected passes on, as the system would
// not have given it to this program's windows. Safe on any thread.
bool handWheelToWindowUnder(UINT message, const MSLLHOOKSTRUCT& event);

}  // namespace win32
