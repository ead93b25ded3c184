#pragma once

#include "platform/win32/foundation/unique_handles.h"

namespace win32 {

// The system's message font, the one its dialogs and labels use, at `dpi`;
// null when the system gives no metrics.
unique_hfont guiFontAt(int dpi);

}  // namespace win32
