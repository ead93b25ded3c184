#include "platform/win32/capture/translucent_window.h"

#include "platform/keep_out.h"
#include "platform/win32/capture/keep_out_windows.h"
#include "platform/win32/capture/system_kind.h"

namespace win32 {

bool setWindowOpacity(HWND hwnd, int level) {
    if (!hwnd || !::IsWindow(hwnd)) return false;
    if (level < 0 || level > 255) level = 255;
    // Added to the window's other extended styles, which stay as they are.
    ::SetLastError(0);
    const LONG_PTR style = ::GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    if (!style && ::GetLastError() != 0) return false;
    if (!::SetWindowLongPtrW(hwnd, GWL_EXSTYLE, style | WS_EX_LAYERED) && ::GetLastError() != 0)
        return false;
    return ::SetLayeredWindowAttributes(hwnd, 0, static_cast<BYTE>(level), LWA_ALPHA);
}

void leaveOutOfCaptures(HWND hwnd) {
    if (!hwnd || !::IsWindow(hwnd)) return;
    KeepOutWindows windows({hwnd}, RECT{});
    prepareLayeredWindow(runningSystemKind(), windows);
}

}  // namespace win32
