#pragma once

#include <windows.h>

namespace win32 {

// The primary display's size in pixels. Asking the system costs a round trip
// to the window server on every call (tens of microseconds under Wine, several
// times per pointer move), so the answer is kept until the display changes.
SIZE primaryScreenSize();

// Called when a window hears that the display changed.
void forgetScreenSize();

}  // namespace win32
