#pragma once

#include <windows.h>

namespace win32 {

// Four thin strips just outside `area`, topmost, layered and transparent to
// the pointer; an empty area takes them away. The strips are windows of no
// form: nothing of the program's is in them.
void frameRegion(const RECT& area);

}  // namespace win32
