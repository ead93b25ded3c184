/*
 * Converts small bitmaps between the 24-bit file form, with its bottom-up padded rows, and a
 * top-down array of 32-bit pixels. The main test goes both ways and compares the result with the
 * starting file; the others cover the fourth byte of a pixel and a failed allocation.
 */
#include "image/pixels32.h"

#include <gtest/gtest.h>

#include <vector>

#include "image/bmp_encoder.h"
#include "test_images.h"

namespace {

// Widths 1 to 4 give every row padding a 24-bit row can have.
TEST(Pixels32, EachPixelLandsTopDownAsBlueGreenRedAndComesBackByteForByte) {
    for (std::int32_t width : {1, 2, 3, 4, 7}) {
        for (std::int32_t height : {1, 3}) {
            const std::vector<Rgb> grid = distinctGrid(width, height);
            const ImageBytes file = encodeBmp24(width, height, grid);
            const std::optional<Bmp24View> view = readBmp24(file.bytes());
            ASSERT_TRUE(view);
            // Filled with ones, so a pixel that is skipped or whose top byte is not cleared fails
            // the comparison.
            std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, ~0u);
            toPixels32(*view, pixels);
            for (std::int32_t y = 0; y < height; ++y) {
                for (std::int32_t x = 0; x < width; ++x) {
                    const Rgb& c = grid[static_cast<std::size_t>(y) * width + x];
                    const std::uint32_t expected =
                        (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
                    EXPECT_EQ(pixels[static_cast<std::size_t>(y) * width + x], expected)
                        << width << "x" << height << " at " << x << "," << y;
                }
            }
            // The comparison takes in the headers and row padding, not just the colours.
            const ImageBytes back = bmp24FromPixels32(width, height, pixels);
            ASSERT_EQ(back.size(), file.size()) << width << "x" << height;
            EXPECT_TRUE(std::equal(back.bytes().begin(), back.bytes().end(), file.bytes().begin()))
                << width << "x" << height;
        }
    }
}

TEST(Pixels32, TheUnusedByteIsNotCarriedIntoTheFile) {
    const std::vector<std::uint32_t> pixels{0xFF112233u};
    const ImageBytes file = bmp24FromPixels32(1, 1, pixels);
    const std::optional<Bmp24View> view = readBmp24(file.bytes());
    ASSERT_TRUE(view);
    // The bytes lie in the file as blue, green, red; the 0xFF on top is dropped.
    EXPECT_EQ(view->bottomRow[0], 0x33);
    EXPECT_EQ(view->bottomRow[1], 0x22);
    EXPECT_EQ(view->bottomRow[2], 0x11);
    EXPECT_EQ(view->bottomRow[3], 0);  // padding
}

TEST(Pixels32, NoMemoryGivesNoFile) {
    const std::vector<std::uint32_t> pixels(4);
    // The switch outlives this test, so it is turned off again before the check, or later
    // allocations would fail too.
    ImageBytes::allocationFailureForTesting() = true;
    const ImageBytes file = bmp24FromPixels32(2, 2, pixels);
    ImageBytes::allocationFailureForTesting() = false;
    EXPECT_TRUE(file.empty());
}

}  // namespace
