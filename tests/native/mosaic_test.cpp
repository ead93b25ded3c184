// Mosaic blocks against a small picture whose block means are worked out by
// hand: alignment to the rectangle's corner, cut blocks at every edge, and the
// rounding of each mean to the nearest value with halves upward.

#include "image/mosaic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_images.h"

namespace {

inline void PrintTo(const MosaicBlock& block, std::ostream* out) {
    *out << "[" << block.area.left << "," << block.area.top << "," << block.area.right << ","
         << block.area.bottom << ") ";
    PrintTo(block.colour, out);
}

// Red values; green is twice red and blue is 200, so a channel mixed up shows.
constexpr int kWidth = 5;
constexpr int kHeight = 3;
constexpr int kRed[kHeight][kWidth] = {
    {10, 11, 20, 20, 7},
    {10, 11, 21, 20, 9},
    {0, 1, 50, 60, 90},
};

ImageBytes fixture() {
    std::vector<Rgb> grid;
    for (const auto& row : kRed)
        for (int red : row)
            grid.push_back(
                {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(2 * red), 200});
    return encodeBmp24(kWidth, kHeight, grid);
}

MosaicBlock block(Rect area, int red, int green) {
    return {area, {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green), 200}};
}

struct BlocksCase {
    std::string name;
    Rect area;
    int blockSize;
    std::vector<MosaicBlock> expected;
};

void PrintTo(const BlocksCase& c, std::ostream* out) {
    *out << c.name;
}

class MosaicBlocks : public testing::TestWithParam<BlocksCase> {};

TEST_P(MosaicBlocks, AreTheRoundedMeansOfThePixelsEachCovers) {
    const ImageBytes image = fixture();
    const std::optional<Bmp24View> picture = readBmp24(image.bytes());
    ASSERT_TRUE(picture);
    EXPECT_EQ(mosaicBlocks(pixelRowsOf(*picture), GetParam().area, GetParam().blockSize),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fixture, MosaicBlocks,
    testing::Values(
        // 10.5 rounds to 11, 20.25 to 20, 40.5 to 41, 0.5 to 1.
        BlocksCase{"WholePictureWithCutBlocksAtRightAndBottom",
                   {0, 0, 5, 3},
                   2,
                   {block({0, 0, 2, 2}, 11, 21), block({2, 0, 4, 2}, 20, 41),
                    block({4, 0, 5, 2}, 8, 16), block({0, 2, 2, 3}, 1, 1),
                    block({2, 2, 4, 3}, 55, 110), block({4, 2, 5, 3}, 90, 180)}},
        BlocksCase{"CornersGivenInReverse",
                   {5, 3, 0, 0},
                   2,
                   {block({0, 0, 2, 2}, 11, 21), block({2, 0, 4, 2}, 20, 41),
                    block({4, 0, 5, 2}, 8, 16), block({0, 2, 2, 3}, 1, 1),
                    block({2, 2, 4, 3}, 55, 110), block({4, 2, 5, 3}, 90, 180)}},
        // 20.75 rounds to 21, 44.75 to 45: the grid starts at the rectangle.
        BlocksCase{"AlignedToTheRectanglesCorner",
                   {1, 1, 5, 3},
                   2,
                   {block({1, 1, 3, 3}, 21, 42), block({3, 1, 5, 3}, 45, 90)}},
        // The grid starts at (-1, -1), outside the picture.
        BlocksCase{"OverTheTopLeftEdge",
                   {-1, -1, 2, 2},
                   2,
                   {block({0, 0, 1, 1}, 10, 20), block({1, 0, 2, 1}, 11, 22),
                    block({0, 1, 1, 2}, 10, 20), block({1, 1, 2, 2}, 11, 22)}},
        // 20 / 3 rounds to 7, 320 / 12 to 27.
        BlocksCase{"WiderThanThePicture",
                   {-3, 0, 20, 3},
                   4,
                   {block({0, 0, 1, 3}, 7, 13), block({1, 0, 5, 3}, 27, 53)}},
        BlocksCase{"OnePixel", {3, 2, 4, 3}, 8, {block({3, 2, 4, 3}, 60, 120)}},
        BlocksCase{"EmptyRectangle", {2, 1, 2, 3}, 8, {}},
        BlocksCase{"OutsideThePicture", {5, 0, 9, 3}, 8, {}}),
    [](const testing::TestParamInfo<BlocksCase>& info) { return info.param.name; });

// Every pixel of the rectangle lies in exactly one block, none outside it,
// for each block size the tool offers.
TEST(MosaicBlocksTiling, CoverTheCutRectangleOnceForEachBlockSize) {
    const ImageBytes image = encodeBmp24(61, 47, distinctGrid(61, 47));
    const Bmp24View picture = *readBmp24(image.bytes());
    const Rect area{-5, 9, 58, 60};
    for (int size : {8, 12, 16}) {
        std::vector<int> cover(61 * 47, 0);
        for (const MosaicBlock& b : mosaicBlocks(pixelRowsOf(picture), area, size)) {
            EXPECT_LE(b.area.right - b.area.left, size);
            EXPECT_LE(b.area.bottom - b.area.top, size);
            for (int y = b.area.top; y < b.area.bottom; ++y)
                for (int x = b.area.left; x < b.area.right; ++x) ++cover[y * 61 + x];
        }
        for (int y = 0; y < 47; ++y)
            for (int x = 0; x < 61; ++x) {
                bool inside = x >= 0 && x < 58 && y >= 9 && y < 60;
                ASSERT_EQ(cover[y * 61 + x], inside ? 1 : 0)
                    << "size " << size << " at (" << x << "," << y << ")";
            }
    }
}

// Painting leaves each block's colour on its pixels and every other pixel as it was.
TEST(PaintMosaic, ColoursTheBlocksAndNothingElse) {
    ImageBytes image = fixture();
    const std::vector<MosaicBlock> blocks = {block({1, 0, 3, 2}, 1, 2), block({4, 2, 5, 3}, 3, 4)};
    paintMosaic(image.bytes(), blocks);
    const Bmp24View picture = *readBmp24(image.bytes());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::uint8_t* at = picture.bottomRow +
                                     static_cast<std::size_t>(kHeight - 1 - y) * picture.stride +
                                     3 * x;
            Rgb expected{static_cast<std::uint8_t>(kRed[y][x]),
                         static_cast<std::uint8_t>(2 * kRed[y][x]), 200};
            if (x >= 1 && x < 3 && y < 2) expected = {1, 2, 200};
            if (x == 4 && y == 2) expected = {3, 4, 200};
            EXPECT_EQ((Rgb{at[2], at[1], at[0]}), expected) << "(" << x << "," << y << ")";
        }
}

}  // namespace

namespace {

// Rows read from the top down, unpadded, give the same blocks as the file's
// bottom-up padded rows.
TEST(MosaicBlocksSource, ATopDownCopyGivesTheSameBlocks) {
    const std::vector<Rgb> grid = distinctGrid(29, 17);
    const ImageBytes image = encodeBmp24(29, 17, grid);
    std::vector<std::uint8_t> rows;
    for (const Rgb& pixel : grid) rows.insert(rows.end(), {pixel.blue, pixel.green, pixel.red});
    const PixelRows topDown{29, 17, rows.data(), 29 * 3};
    for (int size : {8, 12, 16})
        EXPECT_EQ(mosaicBlocks(topDown, {3, 2, 27, 16}, size),
                  mosaicBlocks(pixelRowsOf(*readBmp24(image.bytes())), {3, 2, 27, 16}, size));
}

}  // namespace
