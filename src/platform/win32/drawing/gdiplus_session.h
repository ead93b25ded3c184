#pragma once

// GDI+ for the whole process: started on first use, never stopped before the
// process ends (its objects may live in windows until then).

#include <windows.h>

// Left out by WIN32_LEAN_AND_MEAN, needed by GDI+'s headers.
#include <objidl.h>

#include <gdiplus.h>

namespace win32 {

// False, for good, when GDI+ did not start.
bool gdiplusStarted();
// Set by tests before the first use to make the start fail.
bool& gdiplusFailureForTesting();

}  // namespace win32
