#include "platform/print_screen_snipping.h"

namespace {
constexpr std::uint32_t kWindows11Build = 22000;
}

bool printScreenGoesToSnipping(std::optional<std::uint32_t> setting, std::uint32_t windowsBuild) {
    if (setting) return *setting != 0;
    return windowsBuild >= kWindows11Build;
}
