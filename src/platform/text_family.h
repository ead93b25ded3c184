#pragma once

#include <functional>
#include <string_view>

// The family a text mark is typed and drawn in. GDI links fonts for the
// characters a family lacks, GDI+ does not: with Segoe UI or Tahoma as the
// message font, Chinese would be drawn in another font than the text box
// showed. A text holding CJK characters therefore takes one family that has
// them, the same in the box and in the picture.

// Whether `text` (UTF-16) holds a Chinese, Japanese or Korean ideograph,
// kana, bopomofo or CJK punctuation, full-width forms included.
bool holdsCjk(std::wstring_view text);

// The first of Microsoft YaHei UI (Windows 8 and later), Microsoft YaHei
// (Windows 7 with Chinese support) and SimSun that `installed` says the system
// has; empty when none is, and the message font's family is kept.
std::wstring_view cjkFamily(const std::function<bool(std::wstring_view family)>& installed);
