// What a long capture needs of the system: the region read as it is, a frame
// around it, a clock on the session's window, the page's window followed, and
// the wheel turned over it.

#include <utility>
#include <vector>

#include "platform/operations.h"
#include "platform/win32/capture/region_pixels.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/windowing/region_frame.h"

using namespace win32;

namespace {

constexpr UINT_PTR kTickTimer = 1;

// The windows ticking and what each runs; a window has one clock.
std::vector<std::pair<HWND, Handler>> ticking;

void CALLBACK onTimer(HWND hwnd, UINT, UINT_PTR, DWORD) {
    for (const auto& [window, tick] : ticking)
        if (window == hwnd) {
            // The handler is copied out first because it may start or stop a clock, which changes
            // the list and would leave `tick` dangling; for the same reason the loop is left right
            // after.
            Handler run = tick;
            deliverEvent(hwnd, [run] { run(); });
            return;
        }
}

void forget(HWND hwnd) {
    std::erase_if(ticking, [hwnd](const auto& entry) { return entry.first == hwnd; });
}

HWND pageHandle(PageWindow page) {
    return reinterpret_cast<HWND>(page.value);
}

}  // namespace

std::vector<std::uint32_t> readRegionPixels(const Rect& region) {
    return screenPixels(RECT{region.left, region.top, region.right, region.bottom});
}

void showRegionFrame(const Rect& region) {
    frameRegion(RECT{region.left, region.top, region.right, region.bottom});
}

void keepSessionAbovePage(const WindowForm& bar) {
    keepFrameAbove(windowHandle(bar));
}

void startTicking(const WindowForm& form, int intervalMs, Handler tick) {
    HWND hwnd = windowHandle(form);
    if (!hwnd || !tick) return;
    // Setting the same timer id on a window replaces its timer, so the old entry goes too, or
    // onTimer would find the earlier handler first.
    forget(hwnd);
    if (!::SetTimer(hwnd, kTickTimer, static_cast<UINT>(intervalMs), onTimer)) return;
    ticking.emplace_back(hwnd, tick);
}

void stopTicking(const WindowForm& form) {
    HWND hwnd = windowHandle(form);
    if (!hwnd) return;
    ::KillTimer(hwnd, kTickTimer);
    // KillTimer does not remove a WM_TIMER already queued; with the entry gone, onTimer finds
    // nothing to run for it.
    forget(hwnd);
}

// The performance counter: neither call fails since Windows XP.
std::int64_t steadyMilliseconds() {
    static const LONGLONG frequency = [] {
        LARGE_INTEGER value{};
        ::QueryPerformanceFrequency(&value);
        return value.QuadPart;
    }();
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    // Multiplying first keeps the fraction of a second: at 10,000,000 counts a second, 25,000,000
    // counts give 2500 ms, where dividing first would give 2000.
    return frequency ? now.QuadPart * 1000 / frequency
                     : static_cast<std::int64_t>(::GetTickCount64());
}

PageWindow pageWindowAt(ScreenPoint point) {
    HWND under = ::WindowFromPoint(POINT{point.x, point.y});
    if (!under) return {};
    // The point may lie on a child control, so the search climbs to its top-level window.
    HWND top = ::GetAncestor(under, GA_ROOT);
    DWORD process = 0;
    // A window of this program is never taken for the page; the caller gets an empty PageWindow,
    // as when nothing is there.
    if (!top || !::GetWindowThreadProcessId(top, &process) || process == ::GetCurrentProcessId())
        return {};
    return {reinterpret_cast<std::uintptr_t>(top)};
}

bool pageWindowIsOpen(PageWindow page) {
    return page && ::IsWindow(pageHandle(page));
}

bool activatePageWindow(PageWindow page) {
    return pageWindowIsOpen(page) && ::SetForegroundWindow(pageHandle(page));
}

bool sendWheelNotch(ScreenPoint point) {
    // The wheel event below carries no position and acts where the pointer is, so the pointer must
    // be moved first.
    if (!::SetCursorPos(point.x, point.y)) return false;
    INPUT wheel{};
    wheel.type = INPUT_MOUSE;
    wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
    // A negative delta turns the wheel towards the user, which normally scrolls down; -120 wraps
    // in the unsigned field and is read back as signed.
    wheel.mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA);
    // True means the event entered the input stream, not that the page has scrolled yet.
    return ::SendInput(1, &wheel, sizeof(wheel)) == 1;
}
