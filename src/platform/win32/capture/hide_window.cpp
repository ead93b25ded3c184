#include "platform/win32/capture/hide_window.h"

#include "platform/keep_out.h"
#include "platform/win32/capture/repaint_beneath.h"
#include "platform/win32/capture/system_kind.h"

namespace win32 {

void hideAndRepaintBeneath(HWND hwnd) {
    RECT area{};
    bool shown = ::IsWindowVisible(hwnd) && ::GetWindowRect(hwnd, &area);
    ::ShowWindow(hwnd, SW_HIDE);
    if (shown && repaintsWhatAHiddenWindowCovered(runningSystemKind(), desktopIsComposed()))
        repaintBeneath(area);
}

}  // namespace win32
