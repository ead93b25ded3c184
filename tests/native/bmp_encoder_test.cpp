/*
 * Encodes small grids of pixels and compares the resulting bytes with what the 24-bit BMP layout
 * asks for: a 54-byte header, then rows stored bottom first, blue before red, each padded to four
 * bytes. Most tests follow one path: distinctGrid supplies pixels, encodeBmp24 turns them into an
 * image, toVector copies it, and storedPixel or littleU32 reads it back by offset. Because those
 * helpers index without a bounds check, the file size is asserted before the loops that use them.
 * The last test hands the file to an external decoder, so the layout is not judged by this code's
 * own arithmetic alone.
 */
#include "image/bmp_encoder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "test_images.h"

namespace {

// Copies the bytes so that gtest can compare and print them as a vector, and so that they outlive
// the temporary image passed in.
std::vector<std::uint8_t> toVector(const ImageBytes& image) {
    return {image.bytes().begin(), image.bytes().end()};
}

// Reads back grid pixel (x, y), y counted from the top, from the stored rows.
Rgb storedPixel(const std::vector<std::uint8_t>& file, std::int32_t width, std::int32_t height,
                std::int32_t x, std::int32_t y) {
    // Row 0 of the grid is the last one stored. For width 5 and height 3 the stride is 16, so
    // pixel (1, 0) starts at 54 + 2 * 16 + 3 = 89.
    const std::size_t at = kBmpHeaderSize +
                           static_cast<std::size_t>(height - 1 - y) * bmpRowStride(width) +
                           3 * static_cast<std::size_t>(x);
    // The three bytes lie as blue, green, red, hence the descending offsets.
    return Rgb{.red = file[at + 2], .green = file[at + 1], .blue = file[at]};
}

// 54 header bytes, three for the pixel and one of padding make 58.
TEST(BmpEncoder, OnePixelImageIsExactly58Bytes) {
    const std::array grid{Rgb{.red = 0x11, .green = 0x22, .blue = 0x33}};
    const std::vector<std::uint8_t> file = toVector(encodeBmp24(1, 1, grid));

    // Multi-byte fields are little-endian, so each small value sits in the first byte of its
    // field. Spelling out the whole file also pins the fields that the other tests never read.
    const std::vector<std::uint8_t> expected{
        'B',  'M',  58,   0, 0, 0,  // bfSize
        0,    0,    0,    0,        // reserved
        54,   0,    0,    0,        // bfOffBits
        40,   0,    0,    0,        // biSize
        1,    0,    0,    0,        // biWidth
        1,    0,    0,    0,        // biHeight
        1,    0,                    // planes
        24,   0,                    // bits per pixel
        0,    0,    0,    0,        // compression
        4,    0,    0,    0,        // biSizeImage
        0,    0,    0,    0,        // x pixels per metre
        0,    0,    0,    0,        // y pixels per metre
        0,    0,    0,    0,        // colours used
        0,    0,    0,    0,        // important colours
        0x33, 0x22, 0x11, 0,        // B, G, R, one padding byte
    };
    EXPECT_EQ(file, expected);
}

// A width and the row length it must give: three bytes a pixel, rounded up to a multiple of four.
// Width 3 needs 9 bytes and so takes 12.
struct RowCase {
    std::int32_t width;
    std::size_t stride;
};

// gtest finds this by argument type when it prints a parameter; otherwise it would dump the raw
// bytes of the struct.
void PrintTo(const RowCase& c, std::ostream* out) {
    *out << "width " << c.width;
}

class BmpRowStride : public testing::TestWithParam<RowCase> {};

TEST_P(BmpRowStride, RowsArePaddedToFourBytes) {
    const auto [width, stride] = GetParam();
    // With more than one row, a wrong stride also shifts the start of the later rows.
    constexpr std::int32_t height = 3;
    const std::vector<std::uint8_t> file =
        toVector(encodeBmp24(width, height, distinctGrid(width, height)));

    // The stride function is held to the table first, since the size and offset checks below rely
    // on the same number.
    EXPECT_EQ(bmpRowStride(width), stride);
    // Must stop the test on failure, because the loop below indexes up to this size.
    ASSERT_EQ(file.size(), kBmpHeaderSize + stride * height);
    // Offset 2 holds the size of the whole file and offset 34 that of the pixel rows alone,
    // padding included.
    EXPECT_EQ(littleU32(file, 2), file.size());
    EXPECT_EQ(littleU32(file, 34), stride * height);
    for (std::int32_t row = 0; row < height; ++row) {
        const std::size_t rowStart = kBmpHeaderSize + row * stride;
        // Starts just past the last pixel. Width 1 looks at byte 3 only; width 4 fills its 12
        // bytes, so the loop body never runs.
        for (std::size_t pad = 3 * width; pad < stride; ++pad) {
            EXPECT_EQ(file[rowStart + pad], 0) << "row " << row << " byte " << pad;
        }
    }
}

// These widths need 1, 2, 3, 0 and 1 padding bytes, so each possible remainder occurs.
INSTANTIATE_TEST_SUITE_P(WidthsOneToFive, BmpRowStride,
                         testing::Values(RowCase{1, 4}, RowCase{2, 8}, RowCase{3, 12},
                                         RowCase{4, 12}, RowCase{5, 16}),
                         [](const auto& info) {
                             return "width_" + std::to_string(info.param.width);
                         });

TEST(BmpEncoder, FullHdSizes) {
    constexpr std::int32_t width = 1920;
    constexpr std::int32_t height = 1080;
    // 1920 * 3 = 5760 is already a multiple of four, so there is no padding, and 5760 * 1080 + 54
    // = 6220854.
    EXPECT_EQ(bmpRowStride(width), 5760u);
    EXPECT_EQ(bmpFileSize(width, height), 6220854u);

    // The cast comes before the multiplication so that the pixel count is computed as std::size_t.
    const std::vector<Rgb> grid(static_cast<std::size_t>(width) * height, Rgb{1, 2, 3});
    const ImageBytes image = encodeBmp24(width, height, grid);
    ASSERT_EQ(image.size(), 6220854u);
    const std::span<const std::uint8_t> bytes = image.bytes();
    EXPECT_EQ(littleU32(bytes, 2), 6220854u);
    EXPECT_EQ(littleU32(bytes, 10), 54u);
    EXPECT_EQ(littleU32(bytes, 18), 1920u);
    EXPECT_EQ(littleU32(bytes, 22), 1080u);
    EXPECT_EQ(littleU32(bytes, 34), 6220800u);
    // This holds only because the rows have no padding; with padding the last byte would be 0.
    EXPECT_EQ(bytes.back(), 1) << "the last stored byte is the top-right pixel's red";
}

TEST(BmpEncoder, RowsAreStoredBottomUpAsBlueGreenRed) {
    constexpr std::int32_t width = 5;
    constexpr std::int32_t height = 3;
    const std::vector<Rgb> grid = distinctGrid(width, height);
    const std::vector<std::uint8_t> file = toVector(encodeBmp24(width, height, grid));

    // Index (3 - 1) * 5 = 10. The literal offsets below check the row order without storedPixel,
    // whose own flip could otherwise hide a matching mistake.
    const Rgb bottomLeft = grid[(height - 1) * width];
    EXPECT_EQ(file[54], bottomLeft.blue);
    EXPECT_EQ(file[55], bottomLeft.green);
    EXPECT_EQ(file[56], bottomLeft.red);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            EXPECT_EQ(storedPixel(file, width, height, x, y), grid[y * width + x])
                << "x " << x << " y " << y;
        }
    }
}

// Rows are written in bulk blocks with a tail; every width from 1 to 200 puts
// the block edges and the tail at a different place in the row.
TEST(BmpEncoder, EveryWidthUpTo200StoresEveryPixel) {
    // Two rows are enough to show a second row that starts at the wrong place.
    constexpr std::int32_t height = 2;
    for (std::int32_t width = 1; width <= 200; ++width) {
        SCOPED_TRACE("width " + std::to_string(width));
        const std::vector<Rgb> grid = distinctGrid(width, height);
        const std::vector<std::uint8_t> file = toVector(encodeBmp24(width, height, grid));
        ASSERT_EQ(file.size(), bmpFileSize(width, height));
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < width; ++x) {
                // ASSERT ends the whole test at the first wrong pixel, so one bad width does not
                // produce hundreds of failures.
                ASSERT_EQ(storedPixel(file, width, height, x, y), grid[y * width + x])
                    << "x " << x << " y " << y;
            }
        }
    }
}

// The encoder writes into memory it does not clear first, so padding must be
// written, not inherited: a buffer full of 0xA5 is handed to it directly.
TEST(BmpEncoder, PaddingIsZeroInADirtyBuffer) {
    for (std::int32_t width : {1, 2, 3, 333}) {  // 1, 2, 3 and 1 padding bytes a row
        SCOPED_TRACE(width);
        constexpr std::int32_t height = 3;
        // The buffer is exactly as long as the file; encodeBmp24Into fills memory owned by the
        // caller.
        std::vector<std::uint8_t> file(bmpFileSize(width, height), 0xA5);
        encodeBmp24Into(width, height, distinctGrid(width, height), file);
        // Pixel bytes in a row; what lies between this and the stride is padding. For width 333
        // that is 999 of 1000.
        const std::size_t used = 3 * static_cast<std::size_t>(width);
        for (std::int32_t row = 0; row < height; ++row) {
            const std::size_t start = kBmpHeaderSize + row * bmpRowStride(width);
            for (std::size_t at = start + used; at < start + bmpRowStride(width); ++at)
                EXPECT_EQ(file[at], 0) << "row " << row << ", byte " << at - start;
        }
    }
}

// The shell's command -v exits with 0 only when it finds the program, and its output is thrown
// away.
bool hasImageMagick() {
    return std::system("command -v convert >/dev/null 2>&1") == 0;
}

// The process id keeps test processes running at the same time apart. Within one process, the name
// alone must make the path unique.
std::filesystem::path scratchPath(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("huyouxing-" + std::to_string(::getpid()) + "-" + name);
}

// A file that cannot be opened gives an empty vector, which the caller notices by its size.
std::vector<std::uint8_t> readWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An independent decoder reads the file the way any viewer would.
TEST(BmpEncoder, ImageMagickDecodesTheSamePixels) {
    if (!hasImageMagick()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    constexpr std::int32_t width = 5;
    constexpr std::int32_t height = 3;
    const std::vector<Rgb> grid = distinctGrid(width, height);
    const ImageBytes image = encodeBmp24(width, height, grid);

    const std::filesystem::path bmpPath = scratchPath("grid.bmp");
    const std::filesystem::path rgbPath = scratchPath("grid.rgb");
    {
        // The inner scope closes the stream, which flushes it, before the converter opens the
        // file.
        std::ofstream out(bmpPath, std::ios::binary);
        out.write(reinterpret_cast<const char*>(image.data()),
                  static_cast<std::streamsize>(image.size()));
        ASSERT_TRUE(out.good());
    }
    // The rgb: prefix with depth 8 asks for bare pixels without a header, one byte a channel. The
    // quotes keep a path with spaces in one piece.
    const std::string command = "convert '" + bmpPath.string() +
                                "' -depth 8 'rgb:" + rgbPath.string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    const std::vector<std::uint8_t> decoded = readWholeFile(rgbPath);
    // Both files go before the assertions, since a failing ASSERT returns at once and would leave
    // them behind.
    std::filesystem::remove(bmpPath);
    std::filesystem::remove(rgbPath);

    ASSERT_EQ(status, 0) << command;
    ASSERT_EQ(decoded.size(), grid.size() * 3);
    // The raw output runs from the top row down in red, green, blue order, so index i matches the
    // grid without a flip; 5 x 3 pixels give 45 bytes.
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const Rgb got{
            .red = decoded[3 * i], .green = decoded[3 * i + 1], .blue = decoded[3 * i + 2]};
        EXPECT_EQ(got, grid[i]) << "pixel " << i;
    }
}

}  // namespace
