#pragma once

#include <windows.h>

#include <span>
#include <vector>

namespace win32 {

// Without desktop composition the screen holds each window's own pixels, and
// what a hidden window uncovers is repainted later by its owners, in other
// processes, at their own pace. These make that happen now: the windows beneath
// are invalidated and sent WM_PAINT synchronously, and the window system is
// waited for before and after, so that what comes next (a copy of the screen,
// a window shown in its place) sees the screen as it now is.
//
// Two limits. What a copy needs, the hidden window gone from the screen and the
// desktop painted where it was, is waited for up to kRepaintSafetyLimitMs;
// past it the repaint has failed. Other programs' windows beneath share
// kRepaintDeadlineMs, so that one that has stopped answering cannot hold ours:
// what it covers is then left as the window system has it. Both are for an
// area up to 3840x2160; a larger one gets time in proportion, since a desktop
// takes longer than that to repaint 7680x4320.
constexpr DWORD kRepaintDeadlineMs = 300;
constexpr DWORD kRepaintSafetyLimitMs = 2000;

// Makes the desktop and the other programs' windows under `area` paint now,
// but for those in `above`, which the hidden windows never covered.
// ERROR_SUCCESS, or why the desktop's part was not done within the limit.
DWORD repaintBeneath(const RECT& area, std::span<const HWND> above = {});
// The same with `desktop` standing for the desktop window.
DWORD repaintBeneath(const RECT& area, HWND desktop, std::span<const HWND> above = {});

// The top-level windows above every one of `windows`, asked before they are
// hidden: Wine puts a top-level window it hides at the top of the order.
std::vector<HWND> windowsAbove(std::span<const HWND> windows);

}  // namespace win32
