#include "platform/recognition_pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "image/bmp_encoder.h"

namespace {

// A picture whose pixel (x, y) is `colour(x, y)`, as this program holds one.
template <typename Colour>
ImageBytes pictureOf(std::int32_t width, std::int32_t height, Colour colour) {
    std::vector<Rgb> grid;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) grid.push_back(colour(x, y));
    return encodeBmp24(width, height, grid);
}

std::vector<std::uint8_t> bandOf(const ImageBytes& file, const RecognitionPlan& plan,
                                 std::size_t band, BandPixelsSize& size) {
    const auto view = readBmp24(file.bytes());
    EXPECT_TRUE(view);
    size = bandPixelsSize(plan, band);
    const std::size_t stride = 4 * static_cast<std::size_t>(size.width) + 12;  // rows apart
    std::vector<std::uint8_t> rows(stride * size.height, 0xCD);
    writeBandPixels(*view, plan, band, rows.data(), stride);
    std::vector<std::uint8_t> packed;
    for (std::int32_t y = 0; y < size.height; ++y) {
        packed.insert(packed.end(), rows.begin() + stride * y,
                      rows.begin() + stride * y + 4 * size.width);
        // Nothing is written beyond a row.
        for (std::size_t i = 4 * size.width; i < stride; ++i)
            EXPECT_EQ(rows[stride * y + i], 0xCD) << "row " << y;
    }
    return packed;
}

TEST(RecognitionPixels, DoublesWithPixelCentresOnPixelCentres) {
    // 0 and 255 side by side become 0, 64, 191, 255: the enlarged pixels sit a
    // quarter and three quarters of the way between the source centres.
    const auto file = pictureOf(70, 70, [](std::int32_t x, std::int32_t) {
        const std::uint8_t v = x < 35 ? 0 : 255;
        return Rgb{v, v, v};
    });
    const RecognitionPlan plan = planRecognition(70, 70, 10000);
    ASSERT_EQ(plan.scale, 2);
    BandPixelsSize size;
    const auto pixels = bandOf(file, plan, 0, size);
    EXPECT_EQ(size.width, 140);
    EXPECT_EQ(size.height, 140);
    const std::uint8_t expected[] = {0, 0, 64, 191, 255, 255};
    for (int i = 0; i < 6; ++i) {
        const std::uint8_t* p = &pixels[4 * (67 + i) + 4 * 140 * 10];
        EXPECT_EQ(p[0], expected[i]) << "x " << 67 + i;
        EXPECT_EQ(p[2], expected[i]) << "x " << 67 + i;
        EXPECT_EQ(p[3], 255);
    }
}

TEST(RecognitionPixels, PadsASmallPictureWithItsEdgePixels) {
    // Blue on the left half, red on the right, 40 x 20: padded by 8 and doubled.
    const auto file = pictureOf(40, 20, [](std::int32_t x, std::int32_t) {
        return x < 20 ? Rgb{0, 0, 255} : Rgb{255, 0, 0};
    });
    const RecognitionPlan plan = planRecognition(40, 20, 10000);
    BandPixelsSize size;
    const auto pixels = bandOf(file, plan, 0, size);
    ASSERT_EQ(size.width, 2 * 56);
    ASSERT_EQ(size.height, 2 * 36);
    auto at = [&](std::int32_t x, std::int32_t y) { return &pixels[4 * (y * size.width + x)]; };
    for (std::int32_t y : {0, 5, 35, size.height - 1}) {
        EXPECT_EQ(at(0, y)[0], 255) << "left margin, row " << y;
        EXPECT_EQ(at(0, y)[2], 0);
        EXPECT_EQ(at(size.width - 1, y)[2], 255) << "right margin, row " << y;
        EXPECT_EQ(at(size.width - 1, y)[0], 0);
        // The picture's own colours change at its x 20, the padded 28.
        EXPECT_EQ(at(53, y)[0], 255) << "row " << y;
        EXPECT_EQ(at(58, y)[2], 255) << "row " << y;
        EXPECT_EQ(at(58, y)[0], 0) << "row " << y;
    }
}

TEST(RecognitionPixels, GivesEachBandItsOwnRowsTopFirst) {
    // Row y of the picture is grey y % 251: a band holds the rows it says.
    const auto file = pictureOf(100, 1000, [](std::int32_t, std::int32_t y) {
        const auto v = static_cast<std::uint8_t>(y % 251);
        return Rgb{v, v, v};
    });
    const RecognitionPlan plan = planRecognition(100, 1000, 400);
    ASSERT_EQ(plan.scale, 2);
    ASSERT_GE(plan.bands.size(), 3u);
    for (std::size_t band : {std::size_t{0}, std::size_t{2}, plan.bands.size() - 1}) {
        BandPixelsSize size;
        const auto pixels = bandOf(file, plan, band, size);
        ASSERT_EQ(size.height, 2 * (plan.bands[band].bottom - plan.bands[band].top));
        // Band rows 2k + 1 and 2k + 2 lie a quarter from picture row top + k.
        for (std::int32_t k : {5, 40, 90}) {
            const std::int32_t y = plan.bands[band].top + k;
            if ((y + 1) % 251 == 0) continue;  // where the grey wraps
            const double expected = y % 251 + 0.25;
            EXPECT_EQ(pixels[4 * size.width * (2 * k + 1)], std::lround(expected))
                << "band " << band << " row " << 2 * k + 1;
        }
    }
}

}  // namespace
