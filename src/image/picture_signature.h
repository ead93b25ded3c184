#pragma once

// Whether a file's first bytes are those of a picture format the system's
// imaging component reads, so that a file of any other kind is not read
// further. Pure.

#include <cstddef>
#include <cstdint>
#include <span>

// The most pixels a picture taken in may have.
inline constexpr std::uint64_t kLargestPicturePixels = std::uint64_t{16384} * 8192;

// The largest picture file read: the largest picture stored as deep as common
// files go (16 bits a channel and alpha, uncompressed) with room for metadata.
inline constexpr std::uint64_t kLargestPictureFile = kLargestPicturePixels * 8 + (64u << 20);

// How many first bytes the signatures below need.
inline constexpr std::size_t kPictureSignatureBytes = 32;

// PNG, JPEG, GIF, BMP (by its header's size), TIFF, ICO, WebP, JPEG XR, DDS,
// HEIF and AVIF. `first` holds the file's first bytes, fewer for a shorter file.
bool looksLikePictureFile(std::span<const std::uint8_t> first);
