#pragma once

#include <windows.h>

namespace win32 {

// Four thin strips just outside `area`, topmost, layered and transparent to
// the pointer; an empty area takes them away. The strips are windows of no
// form: nothing of the program's is in them.
void frameRegion(const RECT& area);

// Puts the strips, and `alsoAbove` with them (the session's bar), back above
// every window when another has come to the front since the last call, and
// now and then: Wine lets a window of another program that is clicked or
// activated cover topmost ones.
void keepFrameAbove(HWND alsoAbove);

}  // namespace win32
