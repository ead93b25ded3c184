#include "platform/win32/capture/keep_out_windows.h"

#include <dwmapi.h>

#include "platform/win32/capture/repaint_beneath.h"

namespace win32 {

bool KeepOutWindows::desktopComposed() {
    return desktopIsComposed();
}

// Systems before the exclusion existed accept the value and treat it as
// WDA_MONITOR, which would show the window black in a copy; only one that
// reads the value back as given is taken to honour it.
bool KeepOutWindows::requestExclusionFromCapture() {
    for (HWND hwnd : windows_) {
        if (!::SetWindowDisplayAffinity(hwnd, WDA_EXCLUDEFROMCAPTURE)) return false;
        DWORD affinity = WDA_NONE;
        if (!::GetWindowDisplayAffinity(hwnd, &affinity) || affinity != WDA_EXCLUDEFROMCAPTURE) {
            ::SetWindowDisplayAffinity(hwnd, WDA_NONE);
            return false;
        }
    }
    return !windows_.empty();
}

bool KeepOutWindows::excludedFromCapture() {
    for (HWND hwnd : windows_) {
        DWORD affinity = WDA_NONE;
        if (!::GetWindowDisplayAffinity(hwnd, &affinity) || affinity != WDA_EXCLUDEFROMCAPTURE)
            return false;
    }
    return !windows_.empty();
}

// A window the compositor reports as cloaked is left out of every frame
// composed from then on.
bool KeepOutWindows::cloak() {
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

// DwmFlush returns at the next composition pass, which may have begun before
// the change; the pass after it is composed without the windows.
void KeepOutWindows::waitForComposedFrame() {
    if (SUCCEEDED(::DwmFlush())) ::DwmFlush();
}

void KeepOutWindows::hide() {
    for (HWND hwnd : windows_)
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool KeepOutWindows::repaintBeneath() {
    failure_ = win32::repaintBeneath(area_);
    return failure_ == ERROR_SUCCESS;
}

void KeepOutWindows::bringBack() {
    for (HWND hwnd : windows_) {
        BOOL cloak = FALSE;
        ::DwmSetWindowAttribute(hwnd, DWMWA_CLOAK, &cloak, sizeof(cloak));
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                       SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

}  // namespace win32
