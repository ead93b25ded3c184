#pragma once

// The one rule on the size of a picture the program takes in (pasted in any
// format, opened, dropped, or made by a long capture), checked where it enters,
// and the line that tells the user why one was refused. Pure.

#include <cstdint>
#include <string>

// Sizes as they come: a decoder's unsigned or a DIB's signed fields.
struct PictureSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

inline constexpr std::int64_t kLargestPictureSide = 32768;
// 16384 x 8192, 512 MB as the 32-bit pixels a decoder hands over, 384 MB as
// the program's 24-bit picture: both held at once while one is taken in.
inline constexpr std::int64_t kLargestPicturePixels = std::int64_t{1} << 27;

enum class PictureSizeFault {
    none,
    noPixels,       // a side of 0 or less
    sideTooLong,    // wider or taller than kLargestPictureSide
    tooManyPixels,  // within the sides, more than kLargestPicturePixels in all
};

PictureSizeFault pictureSizeFault(PictureSize size);

inline bool pictureSizeFits(PictureSize size) {
    return pictureSizeFault(size) == PictureSizeFault::none;
}

// The tallest picture of `width` the rule allows (a long capture's limit): the
// side, or less where the budget ends first; 0 for a width it refuses.
std::int64_t tallestPicture(std::int64_t width);

// One line, true for `size`, naming it and the limit it passes; empty when it fits.
std::wstring pictureSizeRefusal(PictureSize size);
