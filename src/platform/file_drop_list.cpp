/*
 * Checks the block's header, then hands the bytes from the names' offset on to one reader, built
 * for two-byte or one-byte units and picked by the wide flag. The reader appends to the matching
 * list and stops at the first name it cannot take. Names read before that stay in the result.
 */
#include "platform/file_drop_list.h"

namespace {

// DROPFILES: the names' offset, the drop point (two LONGs), fNC, fWide.
constexpr std::size_t kHeaderSize = 20;
constexpr std::size_t kWideFlagAt = 16;

// Does no bounds check: at + 3 must lie within `bytes`, which the header size check ensures for
// offsets 0 and 16.
std::uint32_t littleU32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
           std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

// Reads the names of `CodeUnit`s (char16_t or char) from `names` into `out`.
template <typename CodeUnit>
void readNames(std::span<const std::uint8_t> names, std::size_t mostNames,
               std::vector<std::basic_string<CodeUnit>>& out) {
    constexpr std::size_t unitSize = sizeof(CodeUnit);
    // An ANSI name may take two bytes a character.
    constexpr std::size_t longest = kLongestDroppedName * (unitSize == 1 ? 2 : 1);
    // The division drops an odd last byte of wide names, so unitAt never reads past the end.
    const std::size_t units = names.size() / unitSize;
    auto unitAt = [&](std::size_t i) {
        if constexpr (unitSize == 1)
            return static_cast<CodeUnit>(names[i]);
        else
            return static_cast<CodeUnit>(names[2 * i] | names[2 * i + 1] << 8);
    };
    std::size_t at = 0;
    while (out.size() < mostNames && at < units) {
        std::basic_string<CodeUnit> name;
        // Lets a name grow one unit past `longest`, so that 32767 wide units and a zero are taken,
        // while a 32768th unit ends the list.
        while (at < units && unitAt(at) != 0 && name.size() <= longest)
            name.push_back(unitAt(at++));
        bool terminated = at < units && unitAt(at) == 0;
        if (!terminated || name.size() > longest || name.empty()) return;
        out.push_back(std::move(name));
        ++at;
    }
}

}  // namespace

FileDropList readFileDropList(std::span<const std::uint8_t> block, std::size_t mostNames) {
    FileDropList list;
    if (block.size() < kHeaderSize) return list;
    std::uint32_t offset = littleU32(block, 0);
    if (offset < kHeaderSize || offset >= block.size()) return list;
    std::span<const std::uint8_t> names = block.subspan(offset);
    if (littleU32(block, kWideFlagAt) != 0)
        readNames(names, mostNames, list.wideNames);
    else
        readNames(names, mostNames, list.ansiNames);
    return list;
}
