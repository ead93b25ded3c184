#pragma once

#include "platform/keep_out.h"

namespace win32 {

// What this system is: Wine, which ntdll tells by exporting wine_get_version,
// and the build number from RtlGetVersion, which unlike GetVersionEx does not
// depend on what the manifest declares. Looked up once.
SystemKind runningSystemKind();

// What DwmIsCompositionEnabled says; from Windows 8 on, composition is always
// on whatever it says.
bool desktopIsComposed();

}  // namespace win32
