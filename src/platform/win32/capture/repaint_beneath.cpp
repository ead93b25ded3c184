#include "platform/win32/capture/repaint_beneath.h"

#include <algorithm>

#include "platform/win32/foundation/screen_flush.h"
#include "platform/win32/foundation/unique_handles.h"

namespace win32 {

namespace {

DWORD scaledToArea(DWORD milliseconds, const RECT& area) {
    constexpr long long kPixelsWithinLimit = 3840LL * 2160;
    long long pixels = static_cast<long long>(area.right - area.left) * (area.bottom - area.top);
    if (pixels <= kPixelsWithinLimit) return milliseconds;
    return static_cast<DWORD>(milliseconds * pixels / kPixelsWithinLimit);
}

class Deadline {
  public:
    explicit Deadline(DWORD milliseconds) : end_(::GetTickCount64() + milliseconds) {}
    UINT remainingMs() const {
        ULONGLONG now = ::GetTickCount64();
        return now >= end_ ? 0 : static_cast<UINT>(end_ - now);
    }

  private:
    ULONGLONG end_;
};

// ERROR_SUCCESS, or why the window did not answer in time.
DWORD sendWithin(const Deadline& deadline, HWND hwnd, UINT message) {
    UINT remaining = deadline.remainingMs();
    if (remaining == 0) return ERROR_TIMEOUT;
    DWORD_PTR ignored = 0;
    ::SetLastError(ERROR_SUCCESS);
    if (::SendMessageTimeoutW(hwnd, message, 0, 0, SMTO_ABORTIFHUNG | SMTO_NORMAL, remaining,
                              &ignored) != 0)
        return ERROR_SUCCESS;
    DWORD error = ::GetLastError();
    return error == ERROR_SUCCESS ? ERROR_TIMEOUT : error;
}

// Looking for messages sends this thread's pending window requests on (a
// message sent to another thread need not: its answer may come before this
// thread waits); reading a pixel of the screen waits for the window system to
// have carried out what it had been asked. The window system may serve another
// client's waiting requests after ours, so the pixel is read twice: the second
// read is asked for only once every earlier request has been read in.
DWORD waitUntilScreenIsCurrent(const Deadline& deadline, HWND desktop) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
    if (DWORD error = sendWithin(deadline, desktop, WM_NULL)) return error;
    unique_hdc_window screen(nullptr);
    if (!screen) return ::GetLastError();
    ::GetPixel(screen.get(), 0, 0);
    ::GetPixel(screen.get(), 0, 0);
    return ERROR_SUCCESS;
}

bool intersects(HWND hwnd, const RECT& area) {
    RECT bounds{}, overlap{};
    return ::IsWindowVisible(hwnd) && ::GetWindowRect(hwnd, &bounds) &&
           ::IntersectRect(&overlap, &bounds, &area);
}

// Sent, not posted: it returns once the window has painted. The second message
// returns only once its thread has come back for more, which is where a window
// system client sends on what it has drawn.
DWORD paintNow(const Deadline& deadline, HWND hwnd) {
    if (DWORD error = sendWithin(deadline, hwnd, WM_PAINT)) return error;
    return sendWithin(deadline, hwnd, WM_NULL);
}

struct RepaintScope {
    RECT area;
    DWORD ownThread;
    HWND desktop;
    const Deadline& deadline;
    std::span<const HWND> above;
};

bool contains(std::span<const HWND> windows, HWND hwnd) {
    return std::find(windows.begin(), windows.end(), hwnd) != windows.end();
}

// Wine's desktop paints over the windows above it where it is invalid (it
// does not clip them out), so the windows left above are left out of it.
void invalidateUncovered(HWND desktop, const RECT& area, std::span<const HWND> above) {
    unique_hrgn uncovered(::CreateRectRgnIndirect(&area));
    for (HWND hwnd : above) {
        RECT bounds{};
        if (!uncovered || !::IsWindowVisible(hwnd) || !::GetWindowRect(hwnd, &bounds)) continue;
        unique_hrgn window(::CreateRectRgnIndirect(&bounds));
        if (window) ::CombineRgn(uncovered.get(), uncovered.get(), window.get(), RGN_DIFF);
    }
    if (uncovered)
        ::RedrawWindow(desktop, nullptr, uncovered.get(), RDW_INVALIDATE | RDW_ERASE);
    else
        ::RedrawWindow(desktop, &area, nullptr, RDW_INVALIDATE | RDW_ERASE);
}

BOOL CALLBACK repaintChild(HWND hwnd, LPARAM scopeParam) {
    auto* scope = reinterpret_cast<RepaintScope*>(scopeParam);
    if (intersects(hwnd, scope->area)) paintNow(scope->deadline, hwnd);
    return scope->deadline.remainingMs() > 0;
}

BOOL CALLBACK repaintTopLevel(HWND hwnd, LPARAM scopeParam) {
    auto* scope = reinterpret_cast<RepaintScope*>(scopeParam);
    if (hwnd == scope->desktop || contains(scope->above, hwnd) || !intersects(hwnd, scope->area))
        return TRUE;
    // This thread's own windows beneath (pins) paint here and now.
    if (::GetWindowThreadProcessId(hwnd, nullptr) == scope->ownThread) {
        ::RedrawWindow(hwnd, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        return TRUE;
    }
    ::RedrawWindow(hwnd, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    paintNow(scope->deadline, hwnd);
    ::EnumChildWindows(hwnd, repaintChild, scopeParam);
    return scope->deadline.remainingMs() > 0;
}

}  // namespace

DWORD repaintBeneath(const RECT& area, HWND desktop, std::span<const HWND> above) {
    // However busy the machine, what the copy needs is waited for in full.
    Deadline needed(scaledToArea(kRepaintSafetyLimitMs, area));
    if (DWORD error = waitUntilScreenIsCurrent(needed, desktop)) return error;
    invalidateUncovered(desktop, area, above);
    if (DWORD error = paintNow(needed, desktop)) return error;
    Deadline others(scaledToArea(kRepaintDeadlineMs, area));
    RepaintScope scope{area, ::GetCurrentThreadId(), desktop, others, above};
    ::EnumWindows(repaintTopLevel, reinterpret_cast<LPARAM>(&scope));
    flushDrawingToScreen();
    return waitUntilScreenIsCurrent(needed, desktop);
}

DWORD repaintBeneath(const RECT& area, std::span<const HWND> above) {
    return repaintBeneath(area, ::GetDesktopWindow(), above);
}

std::vector<HWND> windowsAbove(std::span<const HWND> windows) {
    std::vector<HWND> above;
    for (HWND hwnd = ::GetTopWindow(nullptr); hwnd && !contains(windows, hwnd);
         hwnd = ::GetWindow(hwnd, GW_HWNDNEXT))
        above.push_back(hwnd);
    return above;
}

}  // namespace win32
