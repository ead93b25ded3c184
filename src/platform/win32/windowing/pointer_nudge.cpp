#include "platform/win32/windowing/pointer_nudge.h"

#include <algorithm>

#include "platform/win32/display/screen_metrics.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/windowing/top_level_window.h"

namespace win32 {

namespace {

constexpr int kShiftStep = 10;

bool arrowDirection(WPARAM key, POINT& direction) {
    switch (key) {
        case VK_LEFT:
            direction = {-1, 0};
            return true;
        case VK_RIGHT:
            direction = {1, 0};
            return true;
        case VK_UP:
            direction = {0, -1};
            return true;
        case VK_DOWN:
            direction = {0, 1};
            return true;
    }
    return false;
}

// Windows moves the pointer and tells the window under it. Wine, on busy
// cores, can take the move its own warp of the pointer makes for an echo and
// drop it, and the overlay would go on drawing the crosshair where it was:
// the window under the pointer is told here too. A second move to the same
// point draws nothing new.
void tellWindowUnder(POINT to) {
    HWND under = ::WindowFromPoint(to);
    if (!under || ::GetWindowThreadProcessId(under, nullptr) != ::GetCurrentThreadId()) return;
    POINT client = to;
    if (!::ScreenToClient(under, &client)) return;
    WPARAM keys = 0;
    if (::GetKeyState(VK_LBUTTON) < 0) keys |= MK_LBUTTON;
    if (::GetKeyState(VK_RBUTTON) < 0) keys |= MK_RBUTTON;
    if (::GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
    if (::GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
    ::PostMessageW(under, WM_MOUSEMOVE, keys, MAKELPARAM(client.x, client.y));
}

// Wine's virtual desktop may also report the move of an earlier warp after a
// later one, which would put the crosshair back a nudge behind: once the
// pointer has stayed where the last nudge put it for a moment, the window
// under it is told again.
constexpr UINT kSettleMs = 120;

struct LastNudge {
    POINT to{-1, -1};
    UINT_PTR timer = 0;
};

LastNudge& lastNudge() {
    static LastNudge nudge;
    return nudge;
}

void CALLBACK onNudgeSettled(HWND, UINT, UINT_PTR timer, DWORD) {
    ::KillTimer(nullptr, timer);
    LastNudge& nudge = lastNudge();
    if (nudge.timer == timer) nudge.timer = 0;
    POINT now{};
    if (::GetCursorPos(&now) && now.x == nudge.to.x && now.y == nudge.to.y) tellWindowUnder(now);
}

void settleLater(POINT to) {
    LastNudge& nudge = lastNudge();
    if (nudge.timer) ::KillTimer(nullptr, nudge.timer);
    nudge.to = to;
    nudge.timer = ::SetTimer(nullptr, 0, kSettleMs, onNudgeSettled);
}

}  // namespace

bool pointerNudgedByArrowKey(const MSG& message) {
    POINT direction{};
    if (message.message != WM_KEYDOWN || !arrowDirection(message.wParam, direction)) return false;
    OpenWindow* window = findWindow(::GetAncestor(message.hwnd, GA_ROOT));
    if (!window || !window->form().arrowKeysMovePointer || window->destroying()) return false;

    POINT at{};
    if (!::GetCursorPos(&at)) return true;
    int step = ::GetKeyState(VK_SHIFT) < 0 ? kShiftStep : 1;
    SIZE screen = primaryScreenSize();
    POINT to{std::clamp<LONG>(at.x + direction.x * step, 0, screen.cx - 1),
             std::clamp<LONG>(at.y + direction.y * step, 0, screen.cy - 1)};
    if ((to.x != at.x || to.y != at.y) && ::SetCursorPos(to.x, to.y)) {
        tellWindowUnder(to);
        settleLater(to);
    }
    return true;
}

}  // namespace win32
