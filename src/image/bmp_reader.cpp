/*
 * Checks the headers of a BMP held in memory and, when all of them pass, gives a view of its
 * pixels without copying any. readBmp24 runs the checks in a fixed order: readLayout makes sure
 * the header bytes are there, isPlainBottomUp24 judges the format and size, and fitsInFile
 * compares offsets and lengths with the real length. Each step relies on the one before it, and
 * any failure gives nothing.
 */
#include "image/bmp_reader.h"

#include "image/bmp_layout.h"
#include "image/picture_size_rule.h"

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kV4HeaderSize = 108;
constexpr std::uint32_t kV5HeaderSize = 124;

// The read helpers check no bounds; readLayout proves the length before it calls them.
std::uint16_t readU16(std::span<const std::uint8_t> file, std::size_t at) {
    return static_cast<std::uint16_t>(file[at] | (file[at + 1] << 8));
}

std::uint32_t readU32(std::span<const std::uint8_t> file, std::size_t at) {
    // Each byte is widened to unsigned first, as a byte of 128 or more shifted by 24 would not fit
    // a signed int.
    return static_cast<std::uint32_t>(file[at]) | (static_cast<std::uint32_t>(file[at + 1]) << 8) |
           (static_cast<std::uint32_t>(file[at + 2]) << 16) |
           (static_cast<std::uint32_t>(file[at + 3]) << 24);
}

std::int32_t readI32(std::span<const std::uint8_t> file, std::size_t at) {
    return static_cast<std::int32_t>(readU32(file, at));
}

// V4 and V5 headers begin with the same 40 bytes; with no compression their
// extra fields (masks, colour space) do not change how pixels are stored.
bool isKnownInfoHeaderSize(std::uint32_t size) {
    return size == kInfoHeaderSize || size == kV4HeaderSize || size == kV5HeaderSize;
}

struct Layout {
    std::uint32_t fileSize;
    std::uint32_t pixelOffset;
    std::uint32_t infoSize;
    std::int32_t width;
    std::int32_t height;
    std::uint16_t planes;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::uint32_t imageSize;
};

std::optional<Layout> readLayout(std::span<const std::uint8_t> file) {
    // The info header's own size sits at bytes 14 to 17, so 18 bytes are needed before it can be
    // read.
    if (file.size() < kFileHeaderSize + 4) return std::nullopt;
    if (file[0] != 'B' || file[1] != 'M') return std::nullopt;
    const std::uint32_t infoSize = readU32(file, 14);
    if (!isKnownInfoHeaderSize(infoSize)) return std::nullopt;
    // The size is one of three small known values here, so the sum cannot overflow. At least 54
    // bytes are then present, which covers all the reads below.
    if (file.size() < kFileHeaderSize + infoSize) return std::nullopt;
    return Layout{
        .fileSize = readU32(file, 2),
        .pixelOffset = readU32(file, 10),
        .infoSize = infoSize,
        .width = readI32(file, 18),
        .height = readI32(file, 22),
        .planes = readU16(file, 26),
        .bitCount = readU16(file, 28),
        .compression = readU32(file, 30),
        .imageSize = readU32(file, 34),
    };
}

bool isPlainBottomUp24(const Layout& layout) {
    return layout.planes == 1 && layout.bitCount == 24 && layout.compression == 0 &&
           pictureSizeFits({layout.width, layout.height});
}

bool fitsInFile(const Layout& layout, std::uint64_t pixelBytes, std::size_t length) {
    const std::uint64_t available = length;
    // Bytes after the declared end are accepted; a declared size beyond the real length is not.
    if (layout.fileSize < kBmpHeaderSize || layout.fileSize > available) return false;
    if (layout.pixelOffset < kFileHeaderSize + layout.infoSize) return false;
    // Must come before the subtraction below, which would wrap for a larger offset.
    if (layout.pixelOffset > available) return false;
    // Subtracting first keeps the sum from overflowing.
    if (pixelBytes > available - layout.pixelOffset) return false;
    // An uncompressed BMP may leave its image size at 0.
    return layout.imageSize == 0 || layout.imageSize >= pixelBytes;
}

}  // namespace

std::optional<Bmp24View> readBmp24(std::span<const std::uint8_t> file) {
    const std::optional<Layout> layout = readLayout(file);
    if (!layout || !isPlainBottomUp24(*layout)) return std::nullopt;
    const std::size_t stride = bmpRowStride(layout->width);
    // Counted in 64 bits. A picture 3 wide and 2 high has a stride of 12 and 24 pixel bytes, so
    // with an offset of 54 the file needs 78.
    const std::uint64_t pixelBytes =
        static_cast<std::uint64_t>(stride) * static_cast<std::uint64_t>(layout->height);
    if (!fitsInFile(*layout, pixelBytes, file.size())) return std::nullopt;
    return Bmp24View{
        .width = layout->width,
        .height = layout->height,
        .stride = stride,
        .bottomRow = file.data() + layout->pixelOffset,
    };
}
