#pragma once

#include <span>
#include <string>
#include <string_view>

// How the recognizer's words become the text a person would have typed. The
// engine joins words with single spaces, Chinese included, which reads wrong:
// here there is no space between CJK characters or around full-width
// punctuation, and one space between Latin words.

// One line's words, joined.
std::wstring lineFromWords(std::span<const std::wstring> words);

// The lines of `text` (broken by CR LF, LF or CR) made one, by the same rule.
std::wstring oneLine(std::wstring_view text);

// The lines one below the other, as an edit control shows them.
std::wstring textOfLines(std::span<const std::wstring> lines);
