#include "platform/text_family.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(TextFamily, TellsTextsHoldingCjkFromOthers) {
    struct Case {
        const wchar_t* text;
        bool cjk;
    };
    const Case cases[] = {
        {L"", false},
        {L"Hello, world 123", false},
        {L"Zoë café naïve", false},  // Latin beyond ASCII
        {L"Привет Ελλάδα", false},   // Cyrillic and Greek
        {L"\u2014\u2026", false},    // dash and ellipsis, before the CJK blocks
        {L"ok \U0001F600", false},   // an emoji, beyond the basic plane
        {L"截图", true},
        {L"a截b", true},
        {L"\u3001", true},        // ideographic comma
        {L"\uFF01", true},        // full-width exclamation mark
        {L"\u3042\u30A2", true},  // hiragana and katakana
        {L"\u3105", true},        // bopomofo
        {L"\uF900", true},        // compatibility ideograph
        {L"\U0002000B", true},    // an ideograph beyond the basic plane
        {L"\uA000", false},       // Yi, just past the ideographs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(holdsCjk(c.text), c.cjk);
    }
}

TEST(TextFamily, TakesTheFirstInstalledOfYaHeiUiYaHeiAndSimSun) {
    struct Case {
        std::set<std::wstring> installed;
        std::wstring family;
    };
    const Case cases[] = {
        {{L"Microsoft YaHei UI", L"Microsoft YaHei", L"SimSun"}, L"Microsoft YaHei UI"},
        {{L"Microsoft YaHei", L"SimSun"}, L"Microsoft YaHei"},  // Windows 7, Chinese
        {{L"SimSun", L"Segoe UI"}, L"SimSun"},
        {{L"Microsoft YaHei UI"}, L"Microsoft YaHei UI"},
        {{L"Segoe UI", L"Tahoma"}, L""},  // none: the message font stays
        {{}, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(
            cjkFamily([&](std::wstring_view f) { return c.installed.contains(std::wstring(f)); }),
            c.family);
    }
}

}  // namespace
