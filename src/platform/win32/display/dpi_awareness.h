#pragma once

namespace win32 {

// Opts the process into per-monitor DPI awareness where the manifest did not,
// with the newest call the system offers (SetProcessDpiAwarenessContext from
// Windows 10 1703, SetProcessDpiAwareness from 8.1, SetProcessDPIAware before),
// so that screen metrics and captures are in physical pixels.
void becomeDpiAware();

}  // namespace win32
