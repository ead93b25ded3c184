/*
 * A present setting decides alone whether snipping is on, any nonzero value counting as on; the
 * build decides otherwise, and names the system either way.
 */
#include "platform/print_screen_snipping.h"

namespace {
constexpr std::uint32_t kWindows11Build = 22000;
}

PrintScreenSnipping printScreenSnipping(std::optional<std::uint32_t> setting,
                                        std::uint32_t windowsBuild) {
    bool windows11 = windowsBuild >= kWindows11Build;
    if (setting ? *setting == 0 : !windows11) return PrintScreenSnipping::off;
    return windows11 ? PrintScreenSnipping::onWindows11 : PrintScreenSnipping::onWindows10;
}
