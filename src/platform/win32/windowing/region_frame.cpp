#include "platform/win32/windowing/region_frame.h"

#include <array>

#include "platform/win32/controls/control.h"
#include "platform/win32/foundation/unique_handles.h"

namespace win32 {

namespace {

constexpr wchar_t kFrameClass[] = L"HuyouxingRegionFrame";
constexpr int kThickness = 2;
constexpr COLORREF kFrameColour = RGB(0, 120, 215);

void paintStrip(HWND hwnd) {
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(hwnd, &paint);
    if (!dc) return;
    RECT client{};
    ::GetClientRect(hwnd, &client);
    unique_hbrush brush(::CreateSolidBrush(kFrameColour));
    if (brush) ::FillRect(dc, &client, brush.get());
    ::EndPaint(hwnd, &paint);
}

LRESULT CALLBACK frameProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    switch (message) {
        case WM_NCHITTEST:
            return HTTRANSPARENT;
        case WM_ERASEBKGND:
            return 1;  // painted whole in WM_PAINT
        case WM_PAINT:
            paintStrip(hwnd);
            return 0;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

std::array<HWND, 4> strips{};
HWND lastForeground = nullptr;
ULONGLONG lastRaised = 0;
// Wine may put a window another program raises above the strips without
// another one coming to the front (a click on the page in front already).
constexpr ULONGLONG kRaiseEveryMs = 200;

void removeStrips() {
    for (HWND& strip : strips) {
        if (strip) ::DestroyWindow(strip);
        strip = nullptr;
    }
}

HWND createStrip(const RECT& bounds) {
    registerClassOnce(kFrameClass, frameProcedure, 0);
    HWND strip = ::CreateWindowExW(
        WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
        kFrameClass, L"", WS_POPUP, bounds.left, bounds.top, bounds.right - bounds.left,
        bounds.bottom - bounds.top, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!strip) return nullptr;
    // Opaque: layered only so that the pointer passes through it.
    if (!::SetLayeredWindowAttributes(strip, 0, 255, LWA_ALPHA)) {
        ::DestroyWindow(strip);
        return nullptr;
    }
    ::ShowWindow(strip, SW_SHOWNOACTIVATE);
    ::UpdateWindow(strip);
    return strip;
}

}  // namespace

void frameRegion(const RECT& area) {
    removeStrips();
    if (area.right <= area.left || area.bottom <= area.top) return;
    const int t = kThickness;
    const RECT sides[] = {
        {area.left - t, area.top - t, area.right + t, area.top},
        {area.left - t, area.bottom, area.right + t, area.bottom + t},
        {area.left - t, area.top, area.left, area.bottom},
        {area.right, area.top, area.right + t, area.bottom},
    };
    // A strip that cannot be made leaves the frame incomplete, nothing worse.
    for (std::size_t i = 0; i < strips.size(); ++i) strips[i] = createStrip(sides[i]);
}

void keepFrameAbove(HWND alsoAbove) {
    HWND foreground = ::GetForegroundWindow();
    ULONGLONG now = ::GetTickCount64();
    if (foreground == lastForeground && now - lastRaised < kRaiseEveryMs) return;
    lastForeground = foreground;
    lastRaised = now;
    constexpr UINT kOrderOnly = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    for (HWND strip : strips)
        if (strip) ::SetWindowPos(strip, HWND_TOPMOST, 0, 0, 0, 0, kOrderOnly);
    if (alsoAbove) ::SetWindowPos(alsoAbove, HWND_TOPMOST, 0, 0, 0, 0, kOrderOnly);
}

}  // namespace win32
