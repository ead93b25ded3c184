#pragma once

// The program's message loop for a while, for tests that type real keys.

#include <windows.h>

#include <vector>

#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/windowing/top_level_window.h"

namespace test_loop {

// Dispatches what is queued as the program's loop does, the windows' keys
// first. A message `stop` accepts is taken out unhandled and ends it: true.
inline bool pumpQueued(bool (*stop)(const MSG&) = nullptr) {
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (stop && stop(message)) return true;
        if (win32::takenByWindowKeys(message)) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    win32::releaseFinishedWindows();
    return false;
}

// The loop for `milliseconds`.
inline void pumpFor(int milliseconds) {
    DWORD end = ::GetTickCount() + milliseconds;
    do {
        pumpQueued();
        ::Sleep(5);
    } while (static_cast<LONG>(end - ::GetTickCount()) > 0);
}

// A key nothing handles, sent after the keys of a step: input arrives in
// order, so once its release comes out of the queue every key before it has
// been handled.
inline constexpr WORD kSentinelKey = VK_F24;

inline INPUT keyInput(WORD virtualKey, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

// Sends the keys and runs the loop until every one has been handled; false
// when they did not all arrive within five seconds.
inline bool sendKeys(std::vector<INPUT> inputs) {
    inputs.push_back(keyInput(kSentinelKey, false));
    inputs.push_back(keyInput(kSentinelKey, true));
    if (::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) !=
        inputs.size())
        return false;
    const DWORD start = ::GetTickCount();
    while (!pumpQueued(
        [](const MSG& m) { return m.message == WM_KEYUP && m.wParam == kSentinelKey; })) {
        if (::GetTickCount() - start > 5000) return false;
        ::Sleep(1);
    }
    pumpQueued();
    return true;
}

}  // namespace test_loop
