#pragma once

// DROPFILES blocks as another program may write them, for the tests of their
// reading: a header whose fields can each be set, then the names' bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace test_drop {

using Bytes = std::vector<std::uint8_t>;

inline void putU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The 20-byte header: the names' offset and whether they are wide.
inline Bytes header(std::uint32_t namesAt, bool wide) {
    Bytes bytes(20, 0);
    putU32(bytes, 0, namesAt);
    putU32(bytes, 4, 11);  // the drop point, which readers ignore
    putU32(bytes, 8, 22);
    putU32(bytes, 16, wide ? 1 : 0);
    return bytes;
}

// UTF-16 names, each with its terminator, and the list's closing terminator.
inline Bytes wideNames(const std::vector<std::u16string>& names, bool closed = true) {
    Bytes bytes;
    auto unit = [&](char16_t c) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    };
    for (const std::u16string& name : names) {
        for (char16_t c : name) unit(c);
        unit(0);
    }
    if (closed) unit(0);
    return bytes;
}

inline Bytes ansiNames(const std::vector<std::string>& names, bool closed = true) {
    Bytes bytes;
    for (const std::string& name : names) {
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.push_back(0);
    }
    if (closed) bytes.push_back(0);
    return bytes;
}

inline Bytes joined(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A block as Explorer writes one: wide names right after the header.
inline Bytes wideBlock(const std::vector<std::u16string>& names) {
    return joined(header(20, true), wideNames(names));
}

}  // namespace test_drop
