#pragma once

namespace win32 {

// The call that set the process's DPI awareness, or found it set already.
enum class DpiAwarenessCall {
    perMonitorV2,   // SetProcessDpiAwarenessContext, Windows 10 1703
    perMonitor,     // SetProcessDpiAwareness, Windows 8.1
    systemDpiAware  // SetProcessDPIAware, Windows 7 and 8
};

// Opts the process into per-monitor DPI awareness where the manifest did not,
// with the newest call the system offers, so that screen metrics and captures
// are in physical pixels.
DpiAwarenessCall becomeDpiAware();

}  // namespace win32
