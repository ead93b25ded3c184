/*
 * Checks how decoded pixels and clipboard DIBs become upright 24-bit BMPs, and how orientation is
 * read from JPEG and TIFF bytes. Inputs are built in memory, converted, then decoded again through
 * readBmp24, so expectations are RGB values with the top row first, however the BMP stores its
 * rows. Header fields that a builder does not offer are patched into the finished bytes at fixed
 * offsets before the call. A refused conversion shows as an empty optional, while an orientation
 * that cannot be used comes back as 1, meaning upright.
 */
#include "image/decoded_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "dib_blocks.h"
#include "image/bmp_reader.h"
#include "test_images.h"
#include "tiff_files.h"

namespace {

// Member order is the byte order in memory, so {0, 0, 255, 128} is half-transparent red, not blue.
struct Bgra {
    std::uint8_t blue, green, red, alpha;
};

// Packs pixels end to end without row padding; a test with a wider stride must supply the gap
// itself.
std::vector<std::uint8_t> bytesOf(const std::vector<Bgra>& pixels) {
    std::vector<std::uint8_t> bytes;
    for (const Bgra& p : pixels) bytes.insert(bytes.end(), {p.blue, p.green, p.red, p.alpha});
    return bytes;
}

// The BMP's pixels, top row first.
std::vector<Rgb> gridOf(const ImageBytes& bmp, std::int32_t& width, std::int32_t& height) {
    std::optional<Bmp24View> view = readBmp24(bmp.bytes());
    // A fatal gtest assertion returns void and would not compile in a function with a result,
    // hence the EXPECT and the early return. On failure width and height keep the caller's values.
    EXPECT_TRUE(view);
    if (!view) return {};
    width = view->width;
    height = view->height;
    std::vector<Rgb> grid;
    for (std::int32_t y = 0; y < view->height; ++y) {
        // Rows run upwards from bottomRow, so the top one lies height - 1 strides further on: with
        // height 2, y = 0 reads at one stride and y = 1 at zero. Each pixel is blue, green, red,
        // hence the reversed indices below.
        const std::uint8_t* row = view->bottomRow + view->stride * (view->height - 1 - y);
        for (std::int32_t x = 0; x < view->width; ++x)
            grid.push_back({row[3 * x + 2], row[3 * x + 1], row[3 * x]});
    }
    return grid;
}

// Six opaque pixels told apart by their red, stored as
//   a b c
//   d e f
// and how each EXIF orientation shows them upright, top row first.
struct TurnCase {
    int orientation;
    // Size after turning: orientations 5 to 8 swap the sides, so the stored 3 x 2 comes out as 2 x
    // 3.
    std::int32_t width, height;
    std::string upright;
};

TEST(DecodedPixels, EachExifOrientationIsTurnedUpright) {
    // The letter sits in red with alpha 255, so composing over white leaves it unchanged and it
    // can be read back as a character.
    std::vector<Bgra> stored;
    for (char c : std::string("abcdef"))
        stored.push_back({0, 0, static_cast<std::uint8_t>(c), 255});
    std::vector<std::uint8_t> bytes = bytesOf(stored);
    // Orientation 6, for example, is a quarter turn clockwise: the left column read upwards, d
    // then a, becomes the top row, giving da, eb, fc.
    const TurnCase cases[] = {
        {1, 3, 2, "abcdef"}, {2, 3, 2, "cbafed"}, {3, 3, 2, "fedcba"}, {4, 3, 2, "defabc"},
        {5, 2, 3, "adbecf"}, {6, 2, 3, "daebfc"}, {7, 2, 3, "fcebda"}, {8, 2, 3, "cfbead"},
    };
    for (const TurnCase& c : cases) {
        // The stride of 12 is three pixels of four bytes, so these rows have no padding.
        std::optional<ImageBytes> bmp = bmpFromBgra({3, 2, 12, bytes}, c.orientation);
        ASSERT_TRUE(bmp) << c.orientation;
        std::int32_t width = 0, height = 0;
        std::vector<Rgb> grid = gridOf(*bmp, width, height);
        std::string seen;
        for (const Rgb& p : grid) seen += static_cast<char>(p.red);
        EXPECT_EQ(width, c.width) << "orientation " << c.orientation;
        EXPECT_EQ(height, c.height) << "orientation " << c.orientation;
        EXPECT_EQ(seen, c.upright) << "orientation " << c.orientation;
    }
}

TEST(DecodedPixels, AlphaIsComposedOverWhiteAndRowPaddingSkipped) {
    // Two rows of two, each row 12 bytes apart (4 of them padding).
    std::vector<std::uint8_t> bytes = bytesOf({{0, 0, 255, 255}, {0, 0, 255, 0}, {0, 0, 0, 0}});
    bytes.resize(12, 0xEE);
    // The last row carries no padding: 12 + 8 = 20 bytes are given, not 24, and the conversion
    // must still accept them.
    std::vector<std::uint8_t> second = bytesOf({{0, 0, 255, 128}, {100, 50, 200, 64}});
    bytes.insert(bytes.end(), second.begin(), second.end());
    std::optional<ImageBytes> bmp = bmpFromBgra({2, 2, 12, bytes});
    ASSERT_TRUE(bmp);
    std::int32_t width = 0, height = 0;
    std::vector<Rgb> grid = gridOf(*bmp, width, height);
    // 128/255 of red over white: green and blue 127.5/255 * 255 = 127.
    // 64/255 of (200, 50, 100) over white: 241.2, 203.5 (up), 216.1.
    const std::vector<Rgb> expected = {
        {255, 0, 0}, {255, 255, 255}, {255, 127, 127}, {241, 204, 216}};
    EXPECT_EQ(grid, expected);
}

TEST(DecodedPixels, PixelsShortOfTheirRowsAreRefused) {
    // One byte less than the 24 that two rows of three pixels need.
    std::vector<std::uint8_t> bytes(4 * 3 * 2 - 1);
    EXPECT_FALSE(bmpFromBgra({3, 2, 12, bytes}));
    // Here the total is enough for the pixels, but a stride of 8 cannot hold a row of 3 * 4 = 12
    // bytes.
    EXPECT_FALSE(bmpFromBgra({3, 2, 8, std::vector<std::uint8_t>(24)}));
    EXPECT_FALSE(bmpFromBgra({0, 2, 12, std::vector<std::uint8_t>(24)}));
    // A stride whose product with the rows wraps around to a small size.
    const std::size_t wrapping = (SIZE_MAX / 2) + 1;
    EXPECT_FALSE(bmpFromBgra({3, 3, wrapping, std::vector<std::uint8_t>(24)}));
}

// A JPEG whose EXIF IFD holds one entry, then the orientation.
std::vector<std::uint8_t> jpegWithOrientation(int orientation, bool bigEndian) {
    tiff_files::Writer tiff(bigEndian);
    tiff.header();
    // A TIFF directory is an entry count, the entries of 12 bytes each, then the offset of the
    // next directory, so the writes must keep this order and the count must match. The orientation
    // comes second, so a reader has to step over an entry to find it.
    tiff.u16(2);
    tiff.entry({0x010F, 2, 0, 0});
    tiff.entry({0x0112, tiff_files::kShort, 1, static_cast<std::uint32_t>(orientation)});
    // Offset 0 says that no further directory follows.
    tiff.u32(0);
    return tiff_files::exifJpeg(tiff.bytes());
}

TEST(DecodedPixels, ExifOrientationIsReadInEitherByteOrder) {
    for (bool bigEndian : {false, true})
        for (int orientation = 1; orientation <= 8; ++orientation)
            EXPECT_EQ(jpegExifOrientation(jpegWithOrientation(orientation, bigEndian)), orientation)
                << (bigEndian ? "MM " : "II ") << orientation;
}

TEST(DecodedPixels, NoUsableOrientationIsUpright) {
    // The stored value is 6, so a result of 1 can only be the fallback and not the tag itself.
    std::vector<std::uint8_t> file = jpegWithOrientation(6, false);
    EXPECT_EQ(jpegExifOrientation(std::span(file).first(file.size() / 2)), 1) << "cut short";
    EXPECT_EQ(jpegExifOrientation(jpegWithOrientation(9, false)), 1) << "out of range";
    // Breaks the marker that opens a JPEG while the EXIF data stays intact. It comes after the cut
    // check because it alters the shared bytes.
    file[0] = 0x89;
    EXPECT_EQ(jpegExifOrientation(file), 1) << "no JPEG";
    EXPECT_EQ(jpegExifOrientation({}), 1);
}

}  // namespace

namespace {

// Drops the size, so callers compare only the sequence of pixels. A missing BMP is reported here
// and gives an empty list.
std::vector<Rgb> pixelsOf(const std::optional<ImageBytes>& bmp) {
    EXPECT_TRUE(bmp);
    if (!bmp) return {};
    std::int32_t width = 0, height = 0;
    return gridOf(*bmp, width, height);
}

}  // namespace

TEST(DecodedPixels, AClipboardDibWithAlphaIsComposedOverWhite) {
    constexpr std::uint32_t kBitfields = 3;
    // Bottom row first: the second row given is the top one.
    std::vector<std::uint8_t> rows = bytesOf({{0, 0, 255, 128},
                                              {255, 0, 0, 0},  //
                                              {0, 255, 0, 255},
                                              {9, 9, 9, 255}});
    // The transparent blue pixel turns white here because other pixels in the block have a nonzero
    // alpha.
    EXPECT_EQ(pixelsOf(bmpFromDibWithAlpha(packedDib(124, 2, 2, 32, kBitfields, rows))),
              (std::vector<Rgb>{{0, 255, 0}, {9, 9, 9}, {255, 127, 127}, {255, 255, 255}}));
    // A negative height: top row first.
    EXPECT_EQ(pixelsOf(bmpFromDibWithAlpha(packedDib(124, 2, -2, 32, kBitfields, rows))),
              (std::vector<Rgb>{{255, 127, 127}, {255, 255, 255}, {0, 255, 0}, {9, 9, 9}}));
    // Alpha 0 everywhere: opaque, as a program that never set it meant.
    std::vector<std::uint8_t> unset = bytesOf({{0, 0, 255, 0}, {255, 0, 0, 0}});
    // The same {255, 0, 0, 0} that became white above stays blue here: with no nonzero alpha in
    // the block, alpha is ignored altogether.
    EXPECT_EQ(pixelsOf(bmpFromDibWithAlpha(packedDib(124, 2, 1, 32, 0, unset))),
              (std::vector<Rgb>{{255, 0, 0}, {0, 0, 255}}));
}

TEST(DecodedPixels, OtherDibLayoutsAreLeftToTheBmpDecoder) {
    std::vector<std::uint8_t> rows = bytesOf({{0, 0, 255, 128}});
    EXPECT_FALSE(bmpFromDibWithAlpha(packedDib(40, 1, 1, 32, 0, rows))) << "no V5 header";
    std::vector<std::uint8_t> noAlpha = packedDib(124, 1, 1, 32, 3, rows);
    // Offset 52 is where packedDib puts the alpha mask of a 124-byte header; the colour masks stay
    // in place.
    putLittleU32(noAlpha, 52, 0);
    EXPECT_FALSE(bmpFromDibWithAlpha(noAlpha)) << "no alpha mask";
    // Three colour bytes and one of padding make a complete 24-bit row, so the depth is the reason
    // for refusal and not a lack of pixels.
    EXPECT_FALSE(bmpFromDibWithAlpha(packedDib(124, 1, 1, 24, 0, {1, 2, 3, 0}))) << "24-bit";
    // Two rows of two pixels need 16 bytes; only 4 are given.
    EXPECT_FALSE(bmpFromDibWithAlpha(packedDib(124, 2, 2, 32, 3, rows))) << "pixels cut short";
}

TEST(DecodedPixels, APackedDibGetsAFileHeaderPointingAtItsPixels) {
    struct Case {
        std::size_t headerSize;
        int bitCount;
        std::uint32_t compression;
        std::uint32_t colorsUsed;
        std::uint32_t pixelsAt;  // 14 + header + masks + colours
    };
    // Masks add 12 bytes only after a 40-byte header, since the longer ones contain them: 14 + 40
    // + 12 = 66, but 14 + 124 for V5. Colours take 4 bytes each, and a count of 0 at 8 bits or
    // fewer means the full table, 256 * 4 = 1024 or, at 1 bit, 2 * 4 = 8.
    const Case cases[] = {
        {40, 24, 0, 0, 54},
        {40, 32, 3, 0, 66},
        {40, 8, 0, 0, 14 + 40 + 1024},
        {40, 8, 0, 16, 14 + 40 + 64},
        {124, 32, 3, 0, 14 + 124},
        {108, 1, 0, 0, 14 + 108 + 8},
        {40, 0, 4, 0, 54},  // a JPEG inside: no colour table
    };
    for (const Case& c : cases) {
        // The tail of 1100 bytes has room for the largest table, 1024 bytes, with pixels to spare,
        // so one block shape serves each case.
        std::vector<std::uint8_t> dib = packedDib(c.headerSize, 1, 1, c.bitCount, c.compression,
                                                  std::vector<std::uint8_t>(1100, 7));
        // packedDib leaves the colour count at offset 32 zero, so it is written afterwards.
        putLittleU32(dib, 32, c.colorsUsed);
        std::optional<ImageBytes> file = bmpFileOfPackedDib(dib);
        ASSERT_TRUE(file) << c.headerSize << "/" << c.bitCount;
        std::span<const std::uint8_t> bytes = file->bytes();
        EXPECT_EQ(bytes[0], 'B');
        EXPECT_EQ(bytes[1], 'M');
        // BMP header numbers are little-endian and may lie at unaligned offsets, so they are put
        // together byte by byte.
        auto at = [&](std::size_t i) {
            return bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 | bytes[i + 3] << 24;
        };
        EXPECT_EQ(at(2), 14 + dib.size());
        EXPECT_EQ(at(10), c.pixelsAt) << c.headerSize << "/" << c.bitCount << "/" << c.compression;
        EXPECT_TRUE(std::equal(dib.begin(), dib.end(), bytes.begin() + 14));
    }
    // One byte short of the smallest header used here.
    EXPECT_FALSE(bmpFileOfPackedDib(std::vector<std::uint8_t>(39)));
}

// Another program's header size is believed only when the block holds it.
TEST(DecodedPixels, AHeaderSizeBeyondTheBlockGivesNothing) {
    const std::vector<std::uint8_t> rows = bytesOf({{0, 0, 255, 128}, {9, 9, 9, 255}});
    // 124 bytes of header and 8 of pixels make 132, so the first refused size, 133, is just one
    // past the end.
    const std::size_t block = packedDib(124, 2, 1, 32, 3, rows).size();
    struct Case {
        std::uint32_t headerSize;
        bool converts;
    };
    // The largest value catches 32-bit sums: 14 + 0xFFFFFFFF would wrap to 13 and look small.
    const Case cases[] = {{124, true},
                          {static_cast<std::uint32_t>(block + 1), false},
                          {0x10000000, false},
                          {0xFFFFFFFF, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("bV5Size " + std::to_string(c.headerSize));
        std::vector<std::uint8_t> dib = packedDib(124, 2, 1, 32, 3, rows);
        // Only the size field changes; the block keeps its real length.
        putLittleU32(dib, 0, c.headerSize);
        std::optional<ImageBytes> composed = bmpFromDibWithAlpha(dib);
        EXPECT_EQ(composed.has_value(), c.converts);
        if (composed) {
            EXPECT_EQ(pixelsOf(composed), (std::vector<Rgb>{{255, 127, 127}, {9, 9, 9}}));
        }
        EXPECT_EQ(bmpFileOfPackedDib(dib).has_value(), c.converts);
    }
}

namespace {

// Without an orientation the tag is left out altogether, which differs from a tag holding 0.
std::vector<std::uint8_t> tiffWith(std::optional<std::uint16_t> orientation, bool bigEndian) {
    return tiff_files::rgbTiff(bigEndian, 3, 2, distinctGrid(3, 2), orientation);
}

}  // namespace

TEST(DecodedPixels, ATiffsOrientationTagIsReadInEitherByteOrder) {
    for (bool bigEndian : {false, true}) {
        for (std::uint16_t orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE((bigEndian ? "MM " : "II ") + std::to_string(orientation));
            std::vector<std::uint8_t> file = tiffWith(orientation, bigEndian);
            EXPECT_EQ(tiffOrientation(file), orientation);
            EXPECT_EQ(pictureFileOrientation(file), orientation);
            // Each format's reader must answer 1 for the other's files; pictureFileOrientation is
            // the one that takes both.
            EXPECT_EQ(jpegExifOrientation(file), 1) << "a TIFF is no JPEG";
        }
    }
    std::vector<std::uint8_t> jpeg = jpegWithOrientation(6, true);
    EXPECT_EQ(pictureFileOrientation(jpeg), 6);
    EXPECT_EQ(tiffOrientation(jpeg), 1) << "a JPEG is no TIFF";
}

TEST(DecodedPixels, ATiffSayingNothingUsableIsUpright) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
    };
    // The damaged files start out with orientation 6 wherever a tag is present, so 1 shows that it
    // was not used. They are little-endian because the patches below write little-endian numbers.
    std::vector<std::uint8_t> farDirectory = tiffWith(6, false);
    putLittleU32(farDirectory, 4, 0xFFFFFFFF);
    std::vector<std::uint8_t> lastDirectoryByte = tiffWith(6, false);
    // The directory starts inside the file, but its two-byte entry count would run one byte past
    // the end.
    putLittleU32(lastDirectoryByte, 4, static_cast<std::uint32_t>(lastDirectoryByte.size() - 1));
    std::vector<std::uint8_t> endlessEntries = tiffWith(std::nullopt, false);
    // The directory follows the 8-byte header, so this is its entry count. With no orientation to
    // stop at, a search trusting 65535 entries would leave the file.
    putLittleU16(endlessEntries, 8, 0xFFFF);
    std::vector<std::uint8_t> bigTiff = tiffWith(6, false);
    // The low byte of the version number: 42 is classic TIFF, 43 is BigTIFF.
    bigTiff[2] = 43;
    std::vector<std::uint8_t> mixedOrder = tiffWith(6, false);
    mixedOrder[1] = 'M';
    const Case cases[] = {
        {"no tag", tiffWith(std::nullopt, false)},
        {"zero", tiffWith(0, true)},
        {"nine", tiffWith(9, false)},
        {"directory past the end", farDirectory},
        {"directory at the last byte", lastDirectoryByte},
        {"more entries than the file holds", endlessEntries},
        {"BigTIFF", bigTiff},
        {"no byte order", mixedOrder},
        {"empty", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(tiffOrientation(c.file), 1) << c.name;
    // Cut anywhere before the orientation's entry ends: nothing read past the cut.
    std::vector<std::uint8_t> whole = tiffWith(6, true);
    // Header, entry count and seven entries of 12 bytes, the orientation being the seventh: 94.
    // Each length from 0 to 93 must give 1, and 94 is enough although the rest of the file is
    // gone.
    const std::size_t entryEnd = 8 + 2 + 12 * 7;
    for (std::size_t length = 0; length < entryEnd; ++length)
        EXPECT_EQ(tiffOrientation(std::span(whole).first(length)), 1) << "cut at " << length;
    EXPECT_EQ(tiffOrientation(std::span(whole).first(entryEnd)), 6);
}

// The picture size rule's sides, on blocks that hold all their pixels.
TEST(DecodedPixels, AClipboardDibWithAlphaKeepsToThePictureSizeRule) {
    struct Case {
        std::int32_t width, height;
        bool converts;
    };
    // Either side may reach 32768 and no more, and a negative height counts by its magnitude.
    const Case cases[] = {
        {32768, 1, true},  {1, 32768, true},  {1, -32768, true},
        {32769, 1, false}, {1, 32769, false}, {1, -32769, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // The full pixel data is supplied even for the refused sizes, so the refusal comes from
        // the size rule alone.
        const std::size_t pixels = std::size_t(c.width) * std::size_t(std::abs(c.height));
        const std::vector<std::uint8_t> dib = packedDib(124, c.width, c.height, 32, kDibBitfields,
                                                        std::vector<std::uint8_t>(4 * pixels, 200));
        std::optional<ImageBytes> composed = bmpFromDibWithAlpha(dib);
        ASSERT_EQ(composed.has_value(), c.converts);
        // The size is reported for refused blocks too, with the height made positive.
        EXPECT_EQ(packedDibSize(dib), (PictureSize{c.width, std::abs(c.height)}));
        if (composed) {
            std::optional<Bmp24View> view = readBmp24(composed->bytes());
            ASSERT_TRUE(view) << "the reader takes what was converted";
            EXPECT_EQ(view->width, c.width);
            EXPECT_EQ(view->height, std::abs(c.height));
        }
    }
    std::vector<std::uint8_t> lowest = packedDib(124, 1, 1, 32, kDibBitfields, {1, 2, 3, 4});
    // Read as signed, this height is -2147483648, whose magnitude does not fit an int32_t. The
    // reported size must still be the positive 2147483648.
    putLittleU32(lowest, 8, 0x80000000);
    EXPECT_FALSE(bmpFromDibWithAlpha(lowest)) << "INT32_MIN rows";
    EXPECT_EQ(packedDibSize(lowest), (PictureSize{1, 2147483648}));
    EXPECT_FALSE(packedDibSize(std::vector<std::uint8_t>(39)));
}
