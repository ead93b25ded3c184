#pragma once

// The program's message loop for a while, for tests that type real keys.

#include <windows.h>

#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/windowing/top_level_window.h"

namespace test_loop {

// Dispatches as the program's loop does, the windows' keys first, for
// `milliseconds`.
inline void pumpFor(int milliseconds) {
    DWORD end = ::GetTickCount() + milliseconds;
    do {
        MSG message{};
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (win32::takenByWindowKeys(message)) continue;
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        win32::releaseFinishedWindows();
        ::Sleep(5);
    } while (static_cast<LONG>(end - ::GetTickCount()) > 0);
}

}  // namespace test_loop
