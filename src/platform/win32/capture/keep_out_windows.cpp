/*
 * Carries out, on one set of windows, the separate means of keeping them out of a screen copy:
 * display affinity, cloaking by the compositor, or hiding and repainting the area beneath. The
 * methods are single steps whose results let a caller go on to another means. bringBack reverses
 * cloaking and hiding, but leaves the affinity and the transition setting as they are.
 */
#include "platform/win32/capture/keep_out_windows.h"

#include <dwmapi.h>

#include "platform/win32/capture/repaint_beneath.h"

namespace win32 {

// Without composition the attribute is refused, which changes nothing.
void KeepOutWindows::disableTransitions() {
    for (HWND hwnd : windows_) {
        BOOL disable = TRUE;
        ::DwmSetWindowAttribute(hwnd, DWMWA_TRANSITIONS_FORCEDISABLED, &disable, sizeof(disable));
    }
}

// Stops at the first refusal, leaving the windows before it with the affinity already set. An
// empty set counts as not excluded.
bool KeepOutWindows::requestExclusionFromCapture() {
    for (HWND hwnd : windows_)
        if (!::SetWindowDisplayAffinity(hwnd, WDA_EXCLUDEFROMCAPTURE)) return false;
    return !windows_.empty();
}

// Reads the affinity back from the system instead of relying on the request's result; one window
// with another value fails the whole set.
bool KeepOutWindows::excludedFromCapture() {
    for (HWND hwnd : windows_) {
        DWORD affinity = WDA_NONE;
        if (!::GetWindowDisplayAffinity(hwnd, &affinity) || affinity != WDA_EXCLUDEFROMCAPTURE)
            return false;
    }
    return !windows_.empty();
}

// Windows 7 does not know the attribute (E_INVALIDARG), and without
// composition every attribute is refused.
bool KeepOutWindows::answersCloakedQuery() {
    for (HWND hwnd : windows_) {
        DWORD cloaked = 0;
        if (FAILED(::DwmGetWindowAttribute(hwnd, DWMWA_CLOAKED, &cloaked, sizeof(cloaked))))
            return false;
    }
    return !windows_.empty();
}

// A window the compositor reports as cloaked is left out of every frame
// composed from then on.
bool KeepOutWindows::cloak() {
    // Setting the attribute is not taken as proof: the state is read back and must be nonzero.
    // Unlike the queries above, an empty set succeeds here.
    for (HWND hwnd : windows_) {
        BOOL cloak = TRUE;
        DWORD cloaked = 0;
        if (FAILED(::DwmSetWindowAttribute(hwnd, DWMWA_CLOAK, &cloak, sizeof(cloak))) ||
            FAILED(::DwmGetWindowAttribute(hwnd, DWMWA_CLOAKED, &cloaked, sizeof(cloaked))) ||
            cloaked == 0)
            return false;
    }
    return true;
}

bool KeepOutWindows::waitForComposedFrame() {
    return SUCCEEDED(::DwmFlush());
}

// SWP_NOACTIVATE keeps the hiding from handing activation to another window.
void KeepOutWindows::hide() {
    for (HWND hwnd : windows_)
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool KeepOutWindows::repaintBeneath() {
    // Each call overwrites the stored error, so failure() tells of the latest repaint only.
    failure_ = win32::repaintBeneath(area_);
    return failure_ == ERROR_SUCCESS;
}

// Undoes both means without asking which was used, so a window is uncloaked and shown in either
// case, with its place, order and activation left alone.
void KeepOutWindows::bringBack() {
    for (HWND hwnd : windows_) {
        BOOL cloak = FALSE;
        ::DwmSetWindowAttribute(hwnd, DWMWA_CLOAK, &cloak, sizeof(cloak));
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                       SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

}  // namespace win32
