#pragma once

// The file names of a DROPFILES block, as CF_HDROP holds them on the clipboard
// and in a drop, read from the bytes of the block alone: another program wrote
// its header and names, so no offset or name is followed past the block's end.
// Pure.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The names in the order listed. One of the two lists is filled: UTF-16 names
// when the block says they are wide, else bytes in the system's ANSI code page.
struct FileDropList {
    std::vector<std::u16string> wideNames;
    std::vector<std::string> ansiNames;
    std::size_t size() const { return wideNames.size() + ansiNames.size(); }
};

// The longest name taken, in code units: the longest path Windows opens.
inline constexpr std::size_t kLongestDroppedName = 32767;

// At most `mostNames` names of `block`. Nothing when the header is cut short or
// the names' offset lies inside the header or past the block; the list ends at
// the first empty name, at a name whose terminator is not within the block or
// that is longer than any path (that name is not taken), or at the block's end.
FileDropList readFileDropList(std::span<const std::uint8_t> block, std::size_t mostNames);
