// Whether Windows holds PrintScreen for its snipping, from the setting and
// the build: the setting decides where it is written; without it the key is
// the system's from Windows 11 (build 22000) on.

#include "platform/print_screen_snipping.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using enum PrintScreenSnipping;

struct Case {
    std::optional<std::uint32_t> setting;
    std::uint32_t build;
    PrintScreenSnipping snipping;
};

// On which system, too: its settings name the switch differently.
TEST(PrintScreenSnipping, SettingFirstThenWindows11Default) {
    const Case cases[] = {
        {1, 19045, onWindows10},
        {1, 21999, onWindows10},
        {1, 22000, onWindows11},
        {1, 22631, onWindows11},
        {0, 22631, off},
        {0, 19045, off},
        {std::nullopt, 22000, onWindows11},
        {std::nullopt, 26100, onWindows11},
        {std::nullopt, 21999, off},
        {std::nullopt, 19045, off},
        {std::nullopt, 7601, off},
        {std::nullopt, 0, off},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "setting " << (c.setting ? int(*c.setting) : -1) << ", build " << c.build);
        EXPECT_EQ(printScreenSnipping(c.setting, c.build), c.snipping);
    }
}

}  // namespace
