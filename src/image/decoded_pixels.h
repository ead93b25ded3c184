#pragma once

// Pictures from elsewhere (files, the clipboard) made into this program's
// 24-bit BMP: composed over white and turned upright. Pure.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "image/image_bytes.h"
#include "image/picture_size_rule.h"

// How a JPEG's EXIF data says its stored rows are turned, 1 to 8 (1: upright
// as stored); 1 when the file says nothing or is no JPEG. Never reads past `file`.
int jpegExifOrientation(std::span<const std::uint8_t> file);

// The same from a TIFF file's orientation tag (0x0112) in its first directory,
// whose picture is the first frame; 1 when it says nothing or is no TIFF.
int tiffOrientation(std::span<const std::uint8_t> file);

// A JPEG's or a TIFF's orientation, whichever `file` is; 1 for any other file.
// The system's decoder leaves the stored rows as they are in both.
int pictureFileOrientation(std::span<const std::uint8_t> file);

// 32-bit pixels, blue, green, red, alpha (not premultiplied), rows top first.
struct BgraPixels {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::size_t stride = 0;
    std::span<const std::uint8_t> bytes;
};

// A 24-bit BMP of `pixels`, each composed over white by its alpha (halves
// rounded up), turned upright from EXIF or TIFF `orientation`. Nothing when the memory
// cannot be had or the pixels do not fill their rows.
std::optional<ImageBytes> bmpFromBgra(const BgraPixels& pixels, int orientation = 1);

// A packed DIB as the clipboard holds it (a BITMAPINFOHEADER or a later one,
// its masks or colours, its pixels) made a BMP file by the 14-byte file header
// before it, for a decoder of BMP files. Nothing when its header is cut short.
std::optional<ImageBytes> bmpFileOfPackedDib(std::span<const std::uint8_t> dib);

// The width and rows of a packed DIB's BITMAPINFOHEADER or later header, as
// it claims them; nothing when the header is cut short.
std::optional<PictureSize> packedDibSize(std::span<const std::uint8_t> dib);

// A packed DIB with a BITMAPV5HEADER of 32-bit pixels whose alpha mask is set
// and whose channels lie in the usual bytes, composed over white; nothing for
// any other layout, which a BMP decoder reads without alpha, or for a size the
// picture size rule refuses. Pixels whose
// alpha is 0 everywhere are taken as opaque, as many programs leave it so.
std::optional<ImageBytes> bmpFromDibWithAlpha(std::span<const std::uint8_t> dib);
