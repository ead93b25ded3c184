/*
 * Tests text against fixed ranges of CJK code points, and picks a font family by asking the
 * caller's predicate in order of preference; the two functions share no state.
 */
#include "platform/text_family.h"

namespace {

bool isCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF)        // radicals, punctuation, kana, bopomofo, ideographs
           || (c >= 0xF900 && c <= 0xFAFF)     // compatibility ideographs
           || (c >= 0xFE30 && c <= 0xFE4F)     // compatibility forms
           || (c >= 0xFF00 && c <= 0xFFEF)     // full-width and half-width forms
           || (c >= 0x20000 && c <= 0x3FFFF);  // ideographs beyond the basic plane
}

}  // namespace

bool holdsCjk(std::wstring_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char32_t>(text[i]);  // UTF-16 on Windows, UTF-32 elsewhere
        // The length check keeps a high surrogate at the very end from reading past the view. An
        // unpaired surrogate stays as it is and falls in none of the ranges.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            const char32_t low = static_cast<char32_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D840 followed by DC00 gives 0x10000 + (0x40 << 10) + 0 = 0x20000, where the last
                // range begins.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (isCjk(c)) return true;
    }
    return false;
}

std::wstring_view cjkFamily(const std::function<bool(std::wstring_view family)>& installed) {
    static constexpr std::wstring_view kFamilies[] = {L"Microsoft YaHei UI", L"Microsoft YaHei",
                                                      L"SimSun"};
    for (std::wstring_view family : kFamilies)
        if (installed(family)) return family;
    return {};
}
