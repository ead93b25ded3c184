#include "platform/win32/capture/repaint_beneath.h"

#include <dwmapi.h>

#include "platform/win32/foundation/screen_flush.h"
#include "platform/win32/foundation/unique_handles.h"

namespace win32 {

namespace {

DWORD repaintDeadlineMs(const RECT& area) {
    constexpr long long kPixelsWithinDeadline = 3840LL * 2160;
    long long pixels = static_cast<long long>(area.right - area.left) * (area.bottom - area.top);
    if (pixels <= kPixelsWithinDeadline) return kRepaintDeadlineMs;
    return static_cast<DWORD>(kRepaintDeadlineMs * pixels / kPixelsWithinDeadline);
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

// False when the window did not answer in time, or there was no time left.
bool sendWithin(const Deadline& deadline, HWND hwnd, UINT message) {
    UINT remaining = deadline.remainingMs();
    DWORD_PTR ignored = 0;
    return remaining > 0 &&
           ::SendMessageTimeoutW(hwnd, message, 0, 0, SMTO_ABORTIFHUNG | SMTO_NORMAL, remaining,
                                 &ignored) != 0;
}

// Waiting on another thread sends this thread's pending window requests on;
// reading a pixel of the screen waits for the window system to have carried out
// what it had been asked. The window system may serve another client's waiting
// requests after ours, so the pixel is read twice: the second read is asked for
// only once every earlier request has been read in.
void waitUntilScreenIsCurrent(const Deadline& deadline) {
    sendWithin(deadline, ::GetDesktopWindow(), WM_NULL);
    unique_hdc_window screen(nullptr);
    if (!screen) return;
    ::GetPixel(screen.get(), 0, 0);
    ::GetPixel(screen.get(), 0, 0);
}

bool intersects(HWND hwnd, const RECT& area) {
    RECT bounds{}, overlap{};
    return ::IsWindowVisible(hwnd) && ::GetWindowRect(hwnd, &bounds) &&
           ::IntersectRect(&overlap, &bounds, &area);
}

// Sent, not posted: it returns once the window has painted. The second message
// returns only once its thread has come back for more, which is where a window
// system client sends on what it has drawn.
void paintNow(const Deadline& deadline, HWND hwnd) {
    if (sendWithin(deadline, hwnd, WM_PAINT)) sendWithin(deadline, hwnd, WM_NULL);
}

struct RepaintScope {
    RECT area;
    DWORD ownThread;
    const Deadline& deadline;
};

BOOL CALLBACK repaintChild(HWND hwnd, LPARAM scopeParam) {
    auto* scope = reinterpret_cast<RepaintScope*>(scopeParam);
    if (intersects(hwnd, scope->area)) paintNow(scope->deadline, hwnd);
    return scope->deadline.remainingMs() > 0;
}

BOOL CALLBACK repaintTopLevel(HWND hwnd, LPARAM scopeParam) {
    auto* scope = reinterpret_cast<RepaintScope*>(scopeParam);
    if (!intersects(hwnd, scope->area)) return TRUE;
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

void repaintBeneath(const RECT& area) {
    Deadline deadline(repaintDeadlineMs(area));
    waitUntilScreenIsCurrent(deadline);
    HWND desktop = ::GetDesktopWindow();
    ::RedrawWindow(desktop, &area, nullptr, RDW_INVALIDATE | RDW_ERASE);
    paintNow(deadline, desktop);
    RepaintScope scope{area, ::GetCurrentThreadId(), deadline};
    ::EnumWindows(repaintTopLevel, reinterpret_cast<LPARAM>(&scope));
    flushDrawingToScreen();
    waitUntilScreenIsCurrent(deadline);
}

bool desktopIsComposed() {
    BOOL enabled = FALSE;
    return SUCCEEDED(::DwmIsCompositionEnabled(&enabled)) && enabled;
}

void hideAndRepaintBeneath(HWND hwnd) {
    RECT area{};
    bool shown = ::IsWindowVisible(hwnd) && ::GetWindowRect(hwnd, &area);
    ::ShowWindow(hwnd, SW_HIDE);
    if (!shown || desktopIsComposed()) return;
    repaintBeneath(area);
}

}  // namespace win32
