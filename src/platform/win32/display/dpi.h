#pragma once

// Forms are designed in pixels of a 96-dpi display; windows are built at the
// DPI of the display they are on. This is the one place that converts.

#include <windows.h>

#include "platform/forms.h"

namespace win32 {

inline constexpr int kDesignDpi = USER_DEFAULT_SCREEN_DPI;

// A length of the form in pixels at `dpi`, rounded to the nearest.
int scaleToDpi(int formUnits, int dpi);
Bounds scaleToDpi(const Bounds& formBounds, int dpi);

// Which of the system's answers gave a DPI: the newest it offers.
enum class DpiSource { window, monitor, screen };

struct DpiReading {
    int dpi;
    DpiSource source;
};

// The DPI the window is drawn at: GetDpiForWindow (Windows 10 1607), else its
// monitor's (8.1), else the screen's logical pixels per inch (7 and 8, where
// the whole desktop has one DPI).
DpiReading readWindowDpi(HWND window);
int windowDpi(HWND window);

// The DPI the system's metrics are given in for this process.
int systemDpi();

// A system metric (a scroll bar's width) as a window at `dpi` has it: per
// monitor v2 scales a window's own bars to its display. Before Windows 10 1607
// the system's one size, which is what those systems draw.
int systemMetricAtDpi(int index, int dpi);

}  // namespace win32
