/*
 * Tests the leading bytes against fixed signatures and, where those prove too little, a few header
 * fields. Each test goes through startsWith, so a span too short for a signature fails the test,
 * and one match is enough.
 */
#include "image/picture_signature.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string_view>

namespace {

bool startsWith(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view signature) {
    // The length is compared first, so memcmp stays inside the span.
    return bytes.size() >= at + signature.size() &&
           std::memcmp(bytes.data() + at, signature.data(), signature.size()) == 0;
}

bool startsWithAny(std::span<const std::uint8_t> bytes, std::size_t at,
                   std::initializer_list<std::string_view> signatures) {
    return std::any_of(signatures.begin(), signatures.end(),
                       [&](std::string_view s) { return startsWith(bytes, at, s); });
}

// The caller must have checked that four bytes exist from `at`.
std::uint32_t littleU32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
           std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

// "BM" alone starts too many other files: the header after it has one of the
// sizes Windows writes.
bool isBmp(std::span<const std::uint8_t> bytes) {
    // 18 is the 14-byte file header plus the four bytes of the size field read next.
    if (!startsWith(bytes, 0, "BM") || bytes.size() < 18) return false;
    const std::uint32_t headerSize = littleU32(bytes, 14);
    for (std::uint32_t known : {12u, 40u, 52u, 56u, 64u, 108u, 124u})
        if (headerSize == known) return true;
    return false;
}

// An icon directory: reserved 0, type 1, at least one image.
bool isIcon(std::span<const std::uint8_t> bytes) {
    using namespace std::string_view_literals;
    // The sv suffix keeps the zeros: as a plain literal the view would end at the first one, be
    // empty and match any file. The image count is bytes 4 and 5, and ORing them tells zero from
    // non-zero.
    return startsWith(bytes, 0, "\0\0\1\0"sv) && bytes.size() >= 6 && (bytes[4] | bytes[5]) != 0;
}

// An ISO media file whose brand is a still picture's.
bool isHeifOrAvif(std::span<const std::uint8_t> bytes) {
    // The first four bytes are the box's length, which varies, so matching starts at 4.
    return startsWith(bytes, 4, "ftyp") && startsWithAny(bytes, 8,
                                                         {"heic", "heix", "hevc", "hevx", "heim",
                                                          "heis", "mif1", "msf1", "avif", "avis"});
}

}  // namespace

bool looksLikePictureFile(std::span<const std::uint8_t> first) {
    using namespace std::string_view_literals;
    // Without sv, "MM\0*" would shrink to "MM".
    return startsWithAny(first, 0,
                         {"\x89PNG\r\n\x1A\n"sv, "\xFF\xD8\xFF"sv, "GIF87a"sv, "GIF89a"sv,
                          "II*\0"sv, "MM\0*"sv, "II\xBC"sv, "DDS "sv}) ||
           (startsWith(first, 0, "RIFF") && startsWith(first, 8, "WEBP")) || isBmp(first) ||
           isIcon(first) || isHeifOrAvif(first);
}
