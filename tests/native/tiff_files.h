#pragma once

// Small baseline TIFF files (uncompressed 8-bit RGB, one strip) written out
// field by field, for the tests and the fuzzer's seeds.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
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
    // The byte order and 42, the first directory at 8.
    void header() {
        bytes_.push_back(bigEndian_ ? 'M' : 'I');
        bytes_.push_back(bigEndian_ ? 'M' : 'I');
        u16(42);
        u32(8);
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
    out.header();
    out.u16(static_cast<std::uint32_t>(entries.size()));
    for (const Entry& e : entries) out.entry(e);
    out.u32(0);  // no further directory
    for (int sample = 0; sample < 3; ++sample) out.u16(8);
    for (const Rgb& p : pixels) out.bytes().insert(out.bytes().end(), {p.red, p.green, p.blue});
    return std::move(out.bytes());
}

// A JPEG's first bytes: SOI, an APP0, then APP1 holding `tiff` as its EXIF
// data, then the start of the scan.
inline std::vector<std::uint8_t> exifJpeg(const std::vector<std::uint8_t>& tiff) {
    unsigned length = static_cast<unsigned>(2 + 6 + tiff.size());
    const std::uint8_t high = std::uint8_t(length >> 8), low = std::uint8_t(length);
    const std::uint8_t start[] = {0xFF, 0xD8, 0xFF, 0xE0, 0,   6,   'J', 'F', 'I', 'F',
                                  0xFF, 0xE1, high, low,  'E', 'x', 'i', 'f', 0,   0};
    const std::uint8_t scanStart[] = {0xFF, 0xDA, 0, 2};
    // Put together by hand: GCC 12 takes a vector's insert at its end for a
    // copy out of bounds.
    std::vector<std::uint8_t> file(std::size(start) + tiff.size() + std::size(scanStart));
    auto at = std::copy(std::begin(start), std::end(start), file.begin());
    at = std::copy(tiff.begin(), tiff.end(), at);
    std::copy(std::begin(scanStart), std::end(scanStart), at);
    return file;
}

}  // namespace tiff_files
