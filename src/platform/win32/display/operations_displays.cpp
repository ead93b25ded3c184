// The displays' operations that the handlers call: their sizes and areas, for
// placing windows on them.

#include <windows.h>

#include "platform/operations.h"
#include "platform/win32/display/screen_metrics.h"
#include "platform/win32/foundation/open_windows.h"

using namespace win32;

namespace {

Rect toRect(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// An empty rectangle stands for failure; displayAreaOf checks for it and falls back to the primary
// screen's size.
Rect monitorArea(HMONITOR monitor) {
    MONITORINFO info{sizeof(info)};
    if (!monitor || !::GetMonitorInfoW(monitor, &info)) return {};
    return toRect(info.rcMonitor);
}

}  // namespace

int screenWidth() {
    return primaryScreenSize().cx;
}

int screenHeight() {
    return primaryScreenSize().cy;
}

// The primary display comes first, whatever order the system lists them in. The enumeration
// finishes before the call returns, so the callback can fill the local list through its address.
std::vector<Rect> displayAreas() {
    std::vector<Rect> areas;
    ::EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM found) -> BOOL {
            MONITORINFO info{sizeof(info)};
            // TRUE goes on to the next display, so one that gives no information is left out
            // without losing the others.
            if (!::GetMonitorInfoW(monitor, &info)) return TRUE;
            auto& list = *reinterpret_cast<std::vector<Rect>*>(found);
            if (info.dwFlags & MONITORINFOF_PRIMARY)
                list.insert(list.begin(), toRect(info.rcMonitor));
            else
                list.push_back(toRect(info.rcMonitor));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&areas));
    // Callers get at least one area, even when the enumeration found none.
    if (areas.empty()) areas.push_back({0, 0, screenWidth(), screenHeight()});
    return areas;
}

Rect displayAreaOf(WindowId id) {
    // An unknown id, or a window not yet created, counts as being on the primary display, which
    // holds the point (0, 0).
    OpenWindow* window = findWindow(id);
    HMONITOR monitor = window && window->hwnd()
                           ? ::MonitorFromWindow(window->hwnd(), MONITOR_DEFAULTTOPRIMARY)
                           : ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    Rect area = monitorArea(monitor);
    if (area == Rect{}) return {0, 0, screenWidth(), screenHeight()};
    return area;
}

Rect workAreaAt(ScreenPoint point) {
    // A point outside all displays gets the nearest one. The work area leaves out the taskbar, but
    // the fallback below is the whole screen.
    HMONITOR monitor = ::MonitorFromPoint(POINT{point.x, point.y}, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{sizeof(info)};
    if (!monitor || !::GetMonitorInfoW(monitor, &info))
        return {0, 0, screenWidth(), screenHeight()};
    return toRect(info.rcWork);
}
