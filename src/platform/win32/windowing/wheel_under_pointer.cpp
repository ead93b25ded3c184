#include "platform/win32/windowing/wheel_under_pointer.h"

#include <windowsx.h>

#include "platform/win32/foundation/open_windows.h"

namespace win32 {

namespace {

struct WheelHook {
    HHOOK hook = nullptr;
    int holders = 0;
};

WheelHook& wheelHook() {
    static WheelHook held;
    return held;
}

bool takesWheelWithoutFocus(HWND under) {
    OpenWindow* window = findWindow(::GetAncestor(under, GA_ROOT));
    return window && window->form().wheelWithoutFocus;
}

// The keys of the thread with the keyboard, as the pointer's message would
// carry them.
WPARAM heldKeys() {
    WPARAM keys = 0;
    if (::GetAsyncKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
    if (::GetAsyncKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
    return keys;
}

LRESULT CALLBACK onLowLevelMouse(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const auto& event = *reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
        if (handWheelToWindowUnder(static_cast<UINT>(wParam), event.pt,
                                   static_cast<short>(HIWORD(event.mouseData))))
            return 1;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

void sendWheelUnderPointer(MSG& message) {
    if (message.message != WM_MOUSEWHEEL && message.message != WM_MOUSEHWHEEL) return;
    POINT point{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
    HWND under = ::WindowFromPoint(point);
    if (under && ::GetWindowThreadProcessId(under, nullptr) == ::GetCurrentThreadId())
        message.hwnd = under;
}

// A wheel this thread's queue gets anyway (one of its windows has the
// keyboard) goes on to sendWheelUnderPointer.
bool handWheelToWindowUnder(UINT message, POINT point, short delta) {
    if (message != WM_MOUSEWHEEL) return false;
    HWND under = ::WindowFromPoint(point);
    if (!under || ::GetWindowThreadProcessId(under, nullptr) != ::GetCurrentThreadId() ||
        !takesWheelWithoutFocus(under))
        return false;
    HWND keyboard = ::GetForegroundWindow();
    if (keyboard && ::GetWindowThreadProcessId(keyboard, nullptr) == ::GetCurrentThreadId())
        return false;
    return ::PostMessageW(under, WM_MOUSEWHEEL, MAKEWPARAM(heldKeys(), delta),
                          MAKELPARAM(point.x, point.y)) != FALSE;
}

// Every pointer move of the system passes through the hook, so it is held
// only while a window needs it.
void holdWheelHook() {
    WheelHook& held = wheelHook();
    if (held.holders++ > 0) return;
    held.hook = ::SetWindowsHookExW(WH_MOUSE_LL, onLowLevelMouse, ::GetModuleHandleW(nullptr), 0);
}

void releaseWheelHook() {
    WheelHook& held = wheelHook();
    if (held.holders == 0 || --held.holders > 0) return;
    if (held.hook && ::UnhookWindowsHookEx(held.hook)) held.hook = nullptr;
}

bool wheelHookHeld() {
    return wheelHook().hook != nullptr;
}

}  // namespace win32
