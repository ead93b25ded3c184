#pragma once

// Ways the system takes the pointer in the middle of a drag: a message box or
// a menu sends WM_CANCELMODE to the active window, Alt+Tab or a consent
// prompt gives the capture to another window.

#include <windows.h>

namespace test_capture {

enum class TakenBy { cancelModeToWindow, cancelModeToControl, anotherWindow };

struct Taking {
    const char* name;
    TakenBy how;
};

inline constexpr Taking kTakings[] = {
    {"WM_CANCELMODE to the window", TakenBy::cancelModeToWindow},
    {"WM_CANCELMODE to the control", TakenBy::cancelModeToControl},
    {"the capture given to another window", TakenBy::anotherWindow},
};

inline void take(TakenBy how, HWND window, HWND control, HWND other) {
    switch (how) {
        case TakenBy::cancelModeToWindow:
            ::SendMessageW(window, WM_CANCELMODE, 0, 0);
            break;
        case TakenBy::cancelModeToControl:
            ::SendMessageW(control, WM_CANCELMODE, 0, 0);
            break;
        case TakenBy::anotherWindow:
            ::SetCapture(other);
            ::ReleaseCapture();
            break;
    }
}

}  // namespace test_capture
