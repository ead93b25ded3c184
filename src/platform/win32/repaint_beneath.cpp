#include "platform/win32/repaint_beneath.h"

#include <dwmapi.h>

#include "platform/win32/unique_handles.h"

namespace win32 {

namespace {

constexpr UINT kRepaintTimeoutMs = 500;

}  // namespace

// Waiting on another thread sends this thread's pending window requests on;
// reading a pixel of the screen waits for the window system to have carried out
// what it had been asked. The window system may serve another client's waiting
// requests after ours, so the pixel is read twice: the second read is asked for
// only once every earlier request has been read in.
void waitUntilScreenIsCurrent() {
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(::GetDesktopWindow(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_NORMAL,
                          kRepaintTimeoutMs, &ignored);
    unique_hdc_window screen(nullptr);
    if (!screen) return;
    ::GetPixel(screen.get(), 0, 0);
    ::GetPixel(screen.get(), 0, 0);
}

namespace {

bool intersects(HWND hwnd, const RECT& area) {
    RECT bounds{}, overlap{};
    return ::IsWindowVisible(hwnd) && ::GetWindowRect(hwnd, &bounds) &&
           ::IntersectRect(&overlap, &bounds, &area);
}

// Sent, not posted: it returns once the window has painted. The second message
// returns only once its thread has come back for more, which is where a window
// system client sends on what it has drawn.
void paintNow(HWND hwnd) {
    DWORD_PTR ignored = 0;
    if (!::SendMessageTimeoutW(hwnd, WM_PAINT, 0, 0, SMTO_ABORTIFHUNG | SMTO_NORMAL,
                               kRepaintTimeoutMs, &ignored))
        return;
    ::SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_NORMAL, kRepaintTimeoutMs,
                          &ignored);
}

struct RepaintScope {
    RECT area;
    DWORD ownThread;
};

BOOL CALLBACK repaintChild(HWND hwnd, LPARAM scope) {
    if (intersects(hwnd, reinterpret_cast<RepaintScope*>(scope)->area)) paintNow(hwnd);
    return TRUE;
}

BOOL CALLBACK repaintTopLevel(HWND hwnd, LPARAM scopeParam) {
    auto* scope = reinterpret_cast<RepaintScope*>(scopeParam);
    if (::GetWindowThreadProcessId(hwnd, nullptr) == scope->ownThread) return TRUE;
    if (!intersects(hwnd, scope->area)) return TRUE;
    ::RedrawWindow(hwnd, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    paintNow(hwnd);
    ::EnumChildWindows(hwnd, repaintChild, scopeParam);
    return TRUE;
}

}  // namespace

void repaintBeneath(const RECT& area) {
    HWND desktop = ::GetDesktopWindow();
    ::RedrawWindow(desktop, &area, nullptr, RDW_INVALIDATE | RDW_ERASE);
    paintNow(desktop);
    RepaintScope scope{area, ::GetCurrentThreadId()};
    ::EnumWindows(repaintTopLevel, reinterpret_cast<LPARAM>(&scope));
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
    waitUntilScreenIsCurrent();
    repaintBeneath(area);
    waitUntilScreenIsCurrent();
}

}  // namespace win32
