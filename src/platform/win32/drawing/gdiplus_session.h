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

// GDI+'s start-up call, replaceable before the first use so that a test can
// make it fail.
using GdiplusStartupCall = Gdiplus::Status(WINAPI*)(ULONG_PTR* token,
                                                    const Gdiplus::GdiplusStartupInput* input,
                                                    Gdiplus::GdiplusStartupOutput* output);
GdiplusStartupCall& gdiplusStartupCall();

}  // namespace win32
