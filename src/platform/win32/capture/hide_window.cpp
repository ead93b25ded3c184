/*
 * Hides windows and, where the system calls for it, has the area they covered repainted in one go;
 * the single-window form goes through the span form.
 */
#include "platform/win32/capture/hide_window.h"

#include "platform/keep_out.h"
#include "platform/win32/capture/repaint_beneath.h"
#include "platform/win32/capture/system_kind.h"

namespace win32 {

void hideAndRepaintBeneath(HWND hwnd) {
    hideAndRepaintBeneath(std::span(&hwnd, 1));
}

void hideAndRepaintBeneath(std::span<const HWND> windows) {
    RECT covered{};
    bool anyShown = false;
    const std::vector<HWND> above = windowsAbove(windows);
    for (HWND hwnd : windows) {
        RECT area{};
        // Measured before hiding; a window not visible adds nothing to the area to repaint.
        if (::IsWindowVisible(hwnd) && ::GetWindowRect(hwnd, &area)) {
            ::UnionRect(&covered, &covered, &area);
            anyShown = true;
        }
        ::ShowWindow(hwnd, SW_HIDE);
    }
    if (anyShown && repaintsWhatAHiddenWindowCovered(runningSystemKind(), desktopIsComposed()))
        repaintBeneath(covered, above);
}

}  // namespace win32
