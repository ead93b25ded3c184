/*
 * Turns decoded BGRA pixels and clipboard-style DIB blocks into BMP files in memory, and reads the
 * orientation a JPEG or TIFF file declares. bmpFromBgra and bmpFromDibWithAlpha both end in
 * bmpFromBgraRows, which turns the picture upright, lays it over white and writes 24-bit rows
 * bottom first. bmpFileOfPackedDib instead keeps the block's bytes and puts a file header before
 * them. Broken or missing orientation data counts as 1, upright, while a pixel block that fails
 * its checks gives nothing.
 */
#include "image/decoded_pixels.h"

#include <algorithm>
#include <climits>

#include "image/bmp_layout.h"

namespace {

// The read helpers check no bounds, so callers prove the length first. The byte order is a
// parameter because JPEG lengths are big-endian, DIB fields little-endian, and a TIFF states its
// own.
std::uint32_t readU16(std::span<const std::uint8_t> b, std::size_t at, bool bigEndian) {
    return bigEndian ? (b[at] << 8) | b[at + 1] : b[at] | (b[at + 1] << 8);
}

std::uint32_t readU32(std::span<const std::uint8_t> b, std::size_t at, bool bigEndian) {
    return bigEndian ? (readU16(b, at, true) << 16) | readU16(b, at + 2, true)
                     : readU16(b, at, false) | (readU16(b, at + 2, false) << 16);
}

// The orientation tag (0x0112) of a TIFF structure: a TIFF file, or the one
// inside a JPEG's APP1 "Exif" block.
int orientationInTiff(std::span<const std::uint8_t> tiff) {
    if (tiff.size() < 8) return 1;
    bool bigEndian = tiff[0] == 'M' && tiff[1] == 'M';
    if (!bigEndian && !(tiff[0] == 'I' && tiff[1] == 'I')) return 1;
    if (readU16(tiff, 2, bigEndian) != 42) return 1;  // not BigTIFF, whose fields are wider
    std::size_t ifd = readU32(tiff, 4, bigEndian);
    // The size is at least 8 here, so the subtraction cannot wrap; the two bytes kept back hold
    // the entry count.
    if (ifd > tiff.size() - 2) return 1;
    std::size_t entries = readU16(tiff, ifd, bigEndian);
    // Only the first directory is searched. The count comes from the file, so each entry is
    // checked against the end before it is read.
    for (std::size_t i = 0; i < entries; ++i) {
        std::size_t entry = ifd + 2 + 12 * i;
        if (entry + 12 > tiff.size()) return 1;
        if (readU16(tiff, entry, bigEndian) != 0x0112) continue;
        // An entry is 12 bytes: tag, type, count, then the value at byte 8. A 16-bit value fills
        // the first two bytes of that field in either byte order.
        std::uint32_t value = readU16(tiff, entry + 8, bigEndian);
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

// Where source pixel (x, y) of a width x height picture lands once turned upright.
struct Turned {
    std::int32_t x;
    std::int32_t y;
};

// Orientations 5 to 8 swap the axes, so the result lies in a picture of height x width. With
// orientation 6, a 4 x 3 picture becomes 3 x 4: its top-left pixel (0, 0) goes to (2, 0), the top
// right, and (3, 2) goes to (0, 3).
Turned turned(int orientation, std::int32_t x, std::int32_t y, std::int32_t width,
              std::int32_t height) {
    switch (orientation) {
        case 2:
            return {width - 1 - x, y};
        case 3:
            return {width - 1 - x, height - 1 - y};
        case 4:
            return {x, height - 1 - y};
        case 5:
            return {y, x};
        case 6:
            return {height - 1 - y, x};
        case 7:
            return {height - 1 - y, width - 1 - x};
        case 8:
            return {y, width - 1 - x};
        default:
            return {x, y};
    }
}

// c * a / 255 + 255 * (255 - a) / 255, halves up.
std::uint8_t overWhite(std::uint8_t c, std::uint8_t a) {
    // The colour is taken as not yet multiplied by its alpha. Alpha 255 gives c back unchanged and
    // alpha 0 gives 255; black at alpha 128 gives (0 + 32385 + 127) / 255 = 127.
    return static_cast<std::uint8_t>((c * a + 255 * (255 - a) + 127) / 255);
}

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kV5HeaderSize = 124;

}  // namespace

// Rows bottom first when `bottomUp`; every alpha taken as opaque without `useAlpha`.
static std::optional<ImageBytes> bmpFromBgraRows(const BgraPixels& pixels, int orientation,
                                                 bool bottomUp, bool useAlpha);

int jpegExifOrientation(std::span<const std::uint8_t> file) {
    if (file.size() < 4 || file[0] != 0xFF || file[1] != 0xD8) return 1;
    std::size_t at = 2;
    // Markers with a length, up to the start of the scan.
    while (at + 4 <= file.size() && file[at] == 0xFF) {
        std::uint8_t marker = file[at + 1];
        // Compressed data follows the start of scan and nothing follows the end of image, so there
        // are no more lengths to step by.
        if (marker == 0xDA || marker == 0xD9) return 1;
        std::size_t length = readU16(file, at + 2, true);
        // The length counts its own two bytes, so less than 2 is broken and would wrap the
        // subtraction below.
        if (length < 2 || at + 2 + length > file.size()) return 1;
        std::span<const std::uint8_t> body = file.subspan(at + 4, length - 2);
        static constexpr std::uint8_t kExif[] = {'E', 'x', 'i', 'f', 0, 0};
        // Other data may use the same marker, so the name is compared too. Offsets in the TIFF
        // structure count from just after these six bytes, which are therefore cut off.
        if (marker == 0xE1 && body.size() >= 6 && std::equal(kExif, kExif + 6, body.begin()))
            return orientationInTiff(body.subspan(6));
        // The marker's two bytes are not part of the length: from 2, a length of 16 leads to 20.
        at += 2 + length;
    }
    return 1;
}

int tiffOrientation(std::span<const std::uint8_t> file) {
    return orientationInTiff(file);
}

int pictureFileOrientation(std::span<const std::uint8_t> file) {
    return file.size() >= 2 && file[0] == 0xFF ? jpegExifOrientation(file) : tiffOrientation(file);
}

std::optional<ImageBytes> bmpFromBgra(const BgraPixels& pixels, int orientation) {
    return bmpFromBgraRows(pixels, orientation, false, true);
}

static std::optional<ImageBytes> bmpFromBgraRows(const BgraPixels& pixels, int orientation,
                                                 bool bottomUp, bool useAlpha) {
    const std::int32_t width = pixels.width, height = pixels.height;
    // The last row needs only its pixels, not a full stride: 2 pixels wide, 3 high with a stride
    // of 12 takes 24 + 8 = 32 bytes, and (32 - 8) / 12 gives the 2 rows before it. The checks run
    // left to right, so a width below 1 is refused before this value is used, and the stride is at
    // least 4 when it divides.
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(width);
    // Divided rather than multiplied, so that no size given can wrap around.
    if (width < 1 || height < 1 || pixels.stride < rowBytes || pixels.bytes.size() < rowBytes ||
        (pixels.bytes.size() - rowBytes) / pixels.stride < static_cast<std::size_t>(height - 1))
        return std::nullopt;
    bool swapped = orientation >= 5 && orientation <= 8;
    std::int32_t outWidth = swapped ? height : width;
    std::int32_t outHeight = swapped ? width : height;
    std::optional<ImageBytes> bmp = ImageBytes::tryAllocate(bmpFileSize(outWidth, outHeight));
    if (!bmp) return std::nullopt;
    std::span<std::uint8_t> out = bmp->bytes();
    writeBmp24Header(outWidth, outHeight, out);
    const std::size_t outStride = bmpRowStride(outWidth);
    // The padding at each row's end is written too, so that every byte is set.
    for (std::int32_t row = 0; row < outHeight; ++row) {
        std::uint8_t* line = out.data() + kBmpHeaderSize + outStride * row;
        for (std::size_t pad = 3 * static_cast<std::size_t>(outWidth); pad < outStride; ++pad)
            line[pad] = 0;
    }
    for (std::int32_t y = 0; y < height; ++y) {
        // Rows are read from the top of the picture down in either storage order, so turned always
        // gets y counted from the top.
        const std::uint8_t* source =
            pixels.bytes.data() + pixels.stride * (bottomUp ? height - 1 - y : y);
        for (std::int32_t x = 0; x < width; ++x, source += 4) {
            // Each source pixel lands on a place of its own, so together with the padding above
            // every byte of the file is set.
            Turned to = turned(orientation, x, y, width, height);
            // Stored bottom row first.
            std::uint8_t* target = out.data() + kBmpHeaderSize +
                                   outStride * (outHeight - 1 - to.y) + 3 * std::size_t(to.x);
            // 255 makes overWhite return the colours unchanged. Source and target both store blue,
            // green, red, so no channels are swapped.
            std::uint8_t alpha = useAlpha ? source[3] : 255;
            target[0] = overWhite(source[0], alpha);
            target[1] = overWhite(source[1], alpha);
            target[2] = overWhite(source[2], alpha);
        }
    }
    return bmp;
}

std::optional<ImageBytes> bmpFileOfPackedDib(std::span<const std::uint8_t> dib) {
    if (dib.size() < kInfoHeaderSize) return std::nullopt;
    std::size_t headerSize = readU32(dib, 0, false);
    if (headerSize < kInfoHeaderSize || headerSize > dib.size()) return std::nullopt;
    std::uint32_t bitCount = readU16(dib, 14, false);
    std::uint32_t compression = readU32(dib, 16, false);
    std::uint32_t colorsUsed = readU32(dib, 32, false);
    // Masks follow a plain info header; later headers hold them inside.
    std::size_t masks = headerSize == kInfoHeaderSize && compression == kBiBitfields ? 12 : 0;
    // A JPEG or PNG inside (a bit count of 0) has no colour table.
    std::size_t colors = colorsUsed                       ? colorsUsed
                         : bitCount >= 1 && bitCount <= 8 ? std::size_t{1} << bitCount
                                                          : 0;
    // Where the pixels start in the new file. An 8-bit block with a 40-byte header and no colour
    // count has 256 colours of 4 bytes, giving 14 + 40 + 1024 = 1078.
    std::size_t offset = 14 + headerSize + masks + 4 * colors;
    // The colour count comes from the block, so the offset may point past its end. The file's size
    // field has 32 bits, which limits the total as well.
    if (offset > 14 + dib.size() || 14 + dib.size() > 0xFFFFFFFFu) return std::nullopt;
    std::optional<ImageBytes> file = ImageBytes::tryAllocate(14 + dib.size());
    if (!file) return std::nullopt;
    std::uint8_t* out = file->data();
    auto put32 = [&](std::size_t at, std::size_t value) {
        // Written byte by byte, low byte first, as BMP stores its numbers, whatever the alignment
        // of the position.
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, 14 + dib.size());
    put32(6, 0);
    put32(10, offset);
    std::copy(dib.begin(), dib.end(), out + 14);
    return file;
}

std::optional<PictureSize> packedDibSize(std::span<const std::uint8_t> dib) {
    if (dib.size() < kInfoHeaderSize || readU32(dib, 0, false) < kInfoHeaderSize)
        return std::nullopt;
    // A negative height is the rows stored top first.
    const std::int64_t height = static_cast<std::int32_t>(readU32(dib, 8, false));
    return PictureSize{static_cast<std::int32_t>(readU32(dib, 4, false)),
                       height < 0 ? -height : height};
}

std::optional<ImageBytes> bmpFromDibWithAlpha(std::span<const std::uint8_t> dib) {
    if (dib.size() < kV5HeaderSize || readU32(dib, 0, false) < kV5HeaderSize) return std::nullopt;
    auto width = static_cast<std::int32_t>(readU32(dib, 4, false));
    auto height = static_cast<std::int32_t>(readU32(dib, 8, false));
    std::uint32_t bitCount = readU16(dib, 14, false);
    std::uint32_t compression = readU32(dib, 16, false);
    // Both cases store a pixel as blue, green, red, alpha in memory, the order bmpFromBgraRows
    // reads. The alpha mask must name the top byte in either case.
    bool usualMasks = compression == kBiRgb ||
                      (compression == kBiBitfields && readU32(dib, 40, false) == 0x00FF0000 &&
                       readU32(dib, 44, false) == 0x0000FF00 && readU32(dib, 48, false) == 0xFF);
    if (bitCount != 32 || !usualMasks || readU32(dib, 52, false) != 0xFF000000u)
        return std::nullopt;
    // The lowest height has no positive 32-bit counterpart, so it is refused before the negation
    // below. packedDibSize gives a value here, as its checks ask for less than the one at the top.
    if (height == INT32_MIN || !pictureSizeFits(*packedDibSize(dib))) return std::nullopt;
    bool bottomUp = height > 0;
    std::int32_t rows = bottomUp ? height : -height;
    // Another program's header size: believed only as far as the block goes.
    std::size_t headerSize = readU32(dib, 0, false);
    if (headerSize > dib.size()) return std::nullopt;
    std::span<const std::uint8_t> pixels = dib.subspan(headerSize);
    const std::size_t stride = 4 * static_cast<std::size_t>(width);
    // Counts the whole rows present by dividing, so no product of sizes can overflow.
    if (pixels.size() / stride < static_cast<std::size_t>(rows)) return std::nullopt;
    bool anyAlpha = false;
    // Looks at every fourth byte and stops at the first alpha that is not 0. If all are 0 the
    // alpha is ignored, since blending with it would turn the whole picture white.
    for (std::size_t i = 3; i < stride * rows && !anyAlpha; i += 4) anyAlpha = pixels[i] != 0;
    return bmpFromBgraRows({width, rows, stride, pixels}, 1, bottomUp, anyAlpha);
}
