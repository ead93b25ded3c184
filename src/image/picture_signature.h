#pragma once

// Whether a file's first bytes are those of a picture format the system's
// imaging component reads, so that a file of any other kind is not read
// further. Pure.

#include <cstddef>
#include <cstdint>
#include <span>

#include "image/picture_size_rule.h"

// The largest picture file read: the largest picture the size rule allows,
// stored as deep as common files go (16 bits a channel and alpha, uncompressed)
// with room for metadata.
inline constexpr std::uint64_t kLargestPictureFile =
    std::uint64_t{kLargestPicturePixels} * 8 + (64u << 20);

// How many first bytes the signatures below need.
inline constexpr std::size_t kPictureSignatureBytes = 32;

// PNG, JPEG, GIF, BMP (by its header's size), TIFF, ICO, WebP, JPEG XR, DDS,
// HEIF and AVIF. `first` holds the file's first bytes, fewer for a shorter file.
bool looksLikePictureFile(std::span<const std::uint8_t> first);
