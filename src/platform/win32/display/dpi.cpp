/*
 * Finds the DPI of a window or of the system and scales form lengths by it. Each DPI query tries a
 * newer system function first and falls back when it is absent or gives no usable value, ending at
 * the screen's logical DPI or, failing that, kDesignDpi.
 */
#include "platform/win32/display/dpi.h"

#include "platform/win32/foundation/system_functions.h"
#include "platform/win32/foundation/unique_handles.h"

namespace win32 {

namespace {

int screenLogicalDpi() {
    unique_hdc_window screen(nullptr);
    int dpi = screen ? ::GetDeviceCaps(screen.get(), LOGPIXELSX) : 0;
    return dpi > 0 ? dpi : kDesignDpi;
}

}  // namespace

int scaleToDpi(int formUnits, int dpi) {
    // At 144 dpi a length of 5 gives 7.5, rounded to 8. MulDiv keeps the product in 64 bits.
    return ::MulDiv(formUnits, dpi, kDesignDpi);
}

// Position and size are rounded separately: at 144 dpi, left 1 and width 1 both become 2, so the
// right edge is 4, while 2 scaled alone is 3.
Bounds scaleToDpi(const Bounds& formBounds, int dpi) {
    return {scaleToDpi(formBounds.left, dpi), scaleToDpi(formBounds.top, dpi),
            scaleToDpi(formBounds.width, dpi), scaleToDpi(formBounds.height, dpi)};
}

DpiReading readWindowDpi(HWND window) {
    if (auto forWindow = getDpiForWindow.get())
        if (UINT dpi = forWindow(window)) return {static_cast<int>(dpi), DpiSource::window};
    if (auto forMonitor = getDpiForMonitor.get()) {
        UINT x = 0, y = 0;
        HMONITOR monitor = ::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY);
        if (SUCCEEDED(forMonitor(monitor, MonitorDpiType::effective, &x, &y)) && x > 0)
            return {static_cast<int>(x), DpiSource::monitor};
    }
    return {screenLogicalDpi(), DpiSource::screen};
}

int windowDpi(HWND window) {
    return readWindowDpi(window).dpi;
}

int systemDpi() {
    if (auto forSystem = getDpiForSystem.get())
        if (UINT dpi = forSystem()) return static_cast<int>(dpi);
    return screenLogicalDpi();
}

int systemMetricAtDpi(int index, int dpi) {
    if (auto forDpi = getSystemMetricsForDpi.get()) return forDpi(index, static_cast<UINT>(dpi));
    return ::GetSystemMetrics(index);
}

}  // namespace win32
