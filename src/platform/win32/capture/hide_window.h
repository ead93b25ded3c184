#pragma once

#include <windows.h>

#include <span>

namespace win32 {

// Hides a top-level window; where the screen holds the windows' own pixels,
// what it covered is repainted before this returns, so that what comes next
// (often a window in its place, or a copy of the screen) does not race it.
void hideAndRepaintBeneath(HWND hwnd);
// The same for windows going together: what they covered is repainted once.
void hideAndRepaintBeneath(std::span<const HWND> windows);

}  // namespace win32
