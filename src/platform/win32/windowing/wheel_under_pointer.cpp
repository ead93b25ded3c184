#include "platform/win32/windowing/wheel_under_pointer.h"

#include <windowsx.h>

namespace win32 {

void sendWheelUnderPointer(MSG& message) {
    if (message.message != WM_MOUSEWHEEL && message.message != WM_MOUSEHWHEEL) return;
    POINT point{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
    HWND under = ::WindowFromPoint(point);
    if (under && ::GetWindowThreadProcessId(under, nullptr) == ::GetCurrentThreadId())
        message.hwnd = under;
}

}  // namespace win32
