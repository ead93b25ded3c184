#pragma once

// Small baseline TIFF files (uncompressed 8-bit RGB, one strip) written out
// field by field, for the tests and the fuzzer's seeds.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "image/rgb.h"

namespace tiff_files {

inline constexpr std::uint16_t kShort = 3;
inline constexpr std::uint16_t kLong = 4;

struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::uint32_t value;  // the value itself, or where the values lie
};

class Writer {
  public:
    explicit Writer(bool bigEndian) : bigEndian_(bigEndian) {}

    void u16(std::uint32_t value) {
        if (bigEndian_)
            bytes_.insert(bytes_.end(), {std::uint8_t(value >> 8), std::uint8_t(value)});
        else
            bytes_.insert(bytes_.end(), {std::uint8_t(value), std::uint8_t(value >> 8)});
    }
    void u32(std::uint32_t value) {
        if (bigEndian_) {
            u16(value >> 16);
            u16(value & 0xFFFF);
        } else {
            u16(value & 0xFFFF);
            u16(value >> 16);
        }
    }
    // A value that fits the entry sits in its first bytes.
    void entry(const Entry& e) {
        u16(e.tag);
        u16(e.type);
        u32(e.count);
        if (e.type == kShort && e.count == 1) {
            u16(e.value);
            u16(0);
        } else {
            u32(e.value);
        }
    }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

  private:
    bool bigEndian_;
    std::vector<std::uint8_t> bytes_;
};

// An RGB picture of `pixels` (top row first) whose first directory holds the
// orientation tag when one is given.
inline std::vector<std::uint8_t> rgbTiff(bool bigEndian, std::uint32_t width, std::uint32_t height,
                                         const std::vector<Rgb>& pixels,
                                         std::optional<std::uint16_t> orientation) {
    std::vector<Entry> entries = {
        {256, kLong, 1, width}, {257, kLong, 1, height}, {258, kShort, 3, 0},
        {259, kShort, 1, 1},    {262, kShort, 1, 2},     {273, kLong, 1, 0},
        {277, kShort, 1, 3},    {278, kLong, 1, height}, {279, kLong, 1, 3 * width * height},
        {284, kShort, 1, 1},
    };
    if (orientation) entries.insert(entries.begin() + 6, {274, kShort, 1, *orientation});
    const std::uint32_t directoryEnd = 8 + 2 + 12 * static_cast<std::uint32_t>(entries.size()) + 4;
    const std::uint32_t bitsAt = directoryEnd, pixelsAt = directoryEnd + 6;
    for (Entry& e : entries) {
        if (e.tag == 258) e.value = bitsAt;
        if (e.tag == 273) e.value = pixelsAt;
    }
    Writer out(bigEndian);
    if (bigEndian)
        out.bytes() = {'M', 'M'};
    else
        out.bytes() = {'I', 'I'};
    out.u16(42);
    out.u32(8);
    out.u16(static_cast<std::uint32_t>(entries.size()));
    for (const Entry& e : entries) out.entry(e);
    out.u32(0);  // no further directory
    for (int sample = 0; sample < 3; ++sample) out.u16(8);
    for (const Rgb& p : pixels) out.bytes().insert(out.bytes().end(), {p.red, p.green, p.blue});
    return std::move(out.bytes());
}

}  // namespace tiff_files
