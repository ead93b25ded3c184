#pragma once

#include <cstddef>
#include <string_view>

namespace texts {

// The product's title: the main window's caption, the message boxes' and the
// version resource's. The resource script, the manifest, the installer, the
// signing script and run.sh's launcher write it out as they need it; the test
// title_agrees keeps them equal to this one.
inline constexpr wchar_t kProductTitle[] = L"琥柚星截图软件工具V1.0";

// A text followed by the title, as a constant.
template <std::size_t Size>
struct TitledText {
    wchar_t text[Size]{};
    constexpr operator std::wstring_view() const { return {text, Size - 1}; }
};

// "<prefix><title>", as a window form's constant title ("编辑图片 - " for the editor).
template <std::size_t PrefixSize>
constexpr TitledText<PrefixSize + std::size(kProductTitle) - 1> withProductTitle(
    const wchar_t (&prefix)[PrefixSize]) {
    TitledText<PrefixSize + std::size(kProductTitle) - 1> joined;
    std::size_t at = 0;
    for (std::size_t i = 0; i + 1 < PrefixSize; ++i) joined.text[at++] = prefix[i];
    for (wchar_t c : kProductTitle) joined.text[at++] = c;
    return joined;
}

}  // namespace texts
