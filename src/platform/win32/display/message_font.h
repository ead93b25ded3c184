#pragma once

#include "platform/win32/foundation/unique_handles.h"

namespace win32 {

// The system's message font, the one its dialogs and labels use, at `dpi`;
// null when the system gives no metrics.
unique_hfont guiFontAt(int dpi);

// The message font's family at an em of `pixelHeight` pixels, anti-aliased;
// the stock GUI font's family when the system gives no metrics.
LOGFONTW messageFontOfHeight(int pixelHeight, bool bold);

}  // namespace win32
