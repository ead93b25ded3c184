#pragma once

// Work a window started that answers later (a recognition): while any is
// under way the pointer over the window says it is busy, and a window that
// goes first has its work cancelled, so that no answer reaches a closed window.

#include <windows.h>

#include <cstdint>
#include <functional>

#include "platform/operations.h"

namespace win32 {

// `cancel` runs if the window is destroyed before endWindowWork(key).
void beginWindowWork(WindowId window, std::uint64_t key, std::function<void()> cancel);
// The work is over: its cancel is dropped.
void endWindowWork(std::uint64_t key);
bool windowHasWorkUnderWay(WindowId window);
// Cancels the work of a window being destroyed.
void cancelWorkOf(WindowId window);

// The pointer for a window with work under way: the arrow with the hourglass,
// as it can still be used. Null when it has none.
HCURSOR busyPointerFor(WindowId window);
// Has the window under the pointer set it again when that is `window` or
// one of its controls, as a change of the work changes the pointer.
void refreshPointerOver(HWND window);

}  // namespace win32
