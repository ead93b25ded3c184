/*
 * Joins recognized pieces of text into lines, deciding at each seam whether a space belongs there.
 * Words and broken lines take the same path: each piece is trimmed, empty ones are dropped, and
 * the characters on either side of the seam settle the space. Text inside a piece stays as it is.
 */
#include "platform/recognized_text.h"

#include <string_view>
#include <vector>

#include "platform/text_family.h"

namespace {

constexpr std::wstring_view kBlank = L" \t\r\n\u3000";

std::wstring_view trimmed(std::wstring_view text) {
    const std::size_t first = text.find_first_not_of(kBlank);
    if (first == std::wstring_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

bool isHighSurrogate(wchar_t c) {
    return static_cast<char32_t>(c) >= 0xD800 && static_cast<char32_t>(c) <= 0xDBFF;
}

bool isLowSurrogate(wchar_t c) {
    return static_cast<char32_t>(c) >= 0xDC00 && static_cast<char32_t>(c) <= 0xDFFF;
}

// The first and the last character whole, a surrogate pair included.
std::wstring_view firstCharacter(std::wstring_view text) {
    return text.substr(0, text.size() > 1 && isHighSurrogate(text[0]) ? 2 : 1);
}

// `text` must not be empty, or n - 1 wraps round and substr throws; joined drops empty pieces
// before they get here.
std::wstring_view lastCharacter(std::wstring_view text) {
    const std::size_t n = text.size();
    return n > 1 && isLowSurrogate(text[n - 1]) && isHighSurrogate(text[n - 2])
               ? text.substr(n - 2)
               : text.substr(n - 1);
}

// Half-width punctuation that hugs the word before it, or the word after it.
bool closesOnLeft(std::wstring_view c) {
    return c.size() == 1 && std::wstring_view(L",.;:!?)]}%").find(c[0]) != std::wstring_view::npos;
}

bool opensOnRight(std::wstring_view c) {
    return c.size() == 1 && std::wstring_view(L"([{").find(c[0]) != std::wstring_view::npos;
}

// One reason on either side is enough to leave the space out: "50" and "%" give "50%", "(" and "a"
// give "(a", while "two" and "words" give "two words".
bool spaceBetween(std::wstring_view left, std::wstring_view right) {
    const std::wstring_view end = lastCharacter(left), start = firstCharacter(right);
    return !holdsCjk(end) && !holdsCjk(start) && !closesOnLeft(start) && !opensOnRight(end);
}

std::wstring joined(std::span<const std::wstring> pieces) {
    std::wstring text;
    for (const std::wstring& piece : pieces) {
        const std::wstring_view part = trimmed(piece);
        if (part.empty()) continue;
        if (!text.empty() && spaceBetween(text, part)) text += L' ';
        text += part;
    }
    return text;
}

}  // namespace

std::wstring lineFromWords(std::span<const std::wstring> words) {
    return joined(words);
}

std::wstring oneLine(std::wstring_view text) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    // A start equal to the size is still allowed: text that ends in a break yields one last empty
    // line, which joined skips.
    while (start <= text.size()) {
        const std::size_t end = text.find_first_of(L"\r\n", start);
        lines.emplace_back(text.substr(start, end == std::wstring_view::npos ? end : end - start));
        if (end == std::wstring_view::npos) break;
        // CR LF counts as one break. At a lone CR ending the text, compare sees just that one
        // character, finds no match, and start moves on by 1.
        start = end + (text.compare(end, 2, L"\r\n") == 0 ? 2 : 1);
    }
    return joined(lines);
}

std::wstring textOfLines(std::span<const std::wstring> lines) {
    std::wstring text;
    for (const std::wstring& line : lines) {
        if (!text.empty()) text += L"\r\n";
        text += line;
    }
    return text;
}
