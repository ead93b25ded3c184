// Whether Windows holds PrintScreen for its snipping, from the setting and
// the build: the setting decides where it is written; without it the key is
// the system's from Windows 11 (build 22000) on.

#include "platform/print_screen_snipping.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct Case {
    std::optional<std::uint32_t> setting;
    std::uint32_t build;
    bool snipping;
};

TEST(PrintScreenSnipping, SettingFirstThenWindows11Default) {
    const Case cases[] = {
        {1, 19045, true},
        {1, 22631, true},
        {0, 22631, false},
        {0, 19045, false},
        {std::nullopt, 22000, true},
        {std::nullopt, 26100, true},
        {std::nullopt, 21999, false},
        {std::nullopt, 19045, false},
        {std::nullopt, 7601, false},
        {std::nullopt, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "setting " << (c.setting ? int(*c.setting) : -1) << ", build " << c.build);
        EXPECT_EQ(printScreenGoesToSnipping(c.setting, c.build), c.snipping);
    }
}

}  // namespace
