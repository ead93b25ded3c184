#pragma once

// A window laid over the screen by the system's own blend: layered at a
// constant alpha and prepared to be left out of captures.

#include <windows.h>

namespace win32 {

// Adds the layered style to the window's others and sets its alpha `level`
// (0 to 255; outside, 255). False for no window, or when a call fails.
bool setWindowOpacity(HWND hwnd, int level);
// Prepares a layered window to be left out of captures the way the system
// allows (captures leave this program's layered windows out in any case).
void leaveOutOfCaptures(HWND hwnd);

}  // namespace win32
