// Step markers, text and mosaics drawn into the picture by the flattening:
// digits that fit their circle up to 1000 markers, readable ink on light
// fills, mosaics that leave nothing of the original inside whatever lies
// above or below, and text cut at the picture's edge.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "image/bmp_encoder.h"
#include "image/bmp_reader.h"
#include "platform/operations.h"

namespace {

constexpr Rgb kRed{0xE5, 0x39, 0x35};
constexpr Rgb kYellow{0xFD, 0xD8, 0x35};

ImageBytes filledPicture(int width, int height, Rgb colour) {
    return encodeBmp24(width, height,
                       std::vector<Rgb>(static_cast<std::size_t>(width) * height, colour));
}

// The image must be a readable BMP, as the view is taken without a check. Rows are stored from the
// bottom up and pixels as blue, green, red, so y is turned over and the channels are reversed.
Rgb pixelAt(const ImageBytes& image, int x, int y) {
    const Bmp24View view = *readBmp24(image.bytes());
    const std::uint8_t* p = view.bottomRow + view.stride * (view.height - 1 - y) + 3 * x;
    return {p[2], p[1], p[0]};
}

MarkRef mark(MarkShape shape, Rgb color = kRed, int width = 4) {
    return std::make_shared<const Mark>(
        Mark{.shape = std::move(shape), .color = color, .width = width});
}

// Needs all three channels high, so neither fill counts as light: kRed has a green of 57 and
// kYellow a blue of 53. Only white ink passes.
bool isLight(Rgb p) {
    return p.red > 200 && p.green > 200 && p.blue > 200;
}

// The diameter is the one expected for the width: 24 at width 2, 32 at width 4 and 44 at width 8.
// It does not depend on how many digits the number has.
struct MarkerCase {
    int markers;
    int width;
    int diameter;
};

// The last of `markers` markers on one spot shows the highest number.
TEST(StepMarkerDrawing, DigitsStayInsideTheirCircleUpTo1000Markers) {
    for (MarkerCase c : {MarkerCase{1, 2, 24}, MarkerCase{12, 4, 32}, MarkerCase{100, 8, 44},
                         MarkerCase{1000, 2, 24}, MarkerCase{1000, 8, 44}}) {
        SCOPED_TRACE(c.markers);
        // One shared mark is repeated, as the number comes from the position in the list and not
        // from the mark.
        std::vector<MarkRef> marks(c.markers, mark(StepMark{{40, 40}}, kRed, c.width));
        const ImageBytes picture = flattenMarks(filledPicture(80, 80, {0, 0, 0}), marks);
        ASSERT_FALSE(picture.empty());
        const float radius = c.diameter / 2.0f;
        int digitInk = 0, outside = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) {
                const float distance = std::hypot(x - 40.0f, y - 40.0f);
                const Rgb p = pixelAt(picture, x, y);
                // The margin of 1.5 allows for the smoothed rim: with a diameter of 24 the radius
                // is 12, and ink counts as outside only beyond 13.5.
                if (distance > radius + 1.5f && p != Rgb{0, 0, 0}) ++outside;
                if (isLight(p)) {
                    ++digitInk;
                    // Digits must end at least a pixel inside the rim, so at radius 12 they stay
                    // within 11.
                    EXPECT_LT(distance, radius - 1) << "a digit pixel at " << x << "," << y;
                }
            }
        EXPECT_EQ(outside, 0) << "ink outside the circle";
        EXPECT_GT(digitInk, 8) << "no white digits";
        // Two pixels below the top of the circle, above the digits, the fill must be the pure
        // colour. For a diameter of 24 that is y = 40 - 12 + 2 = 30.
        EXPECT_EQ(pixelAt(picture, 40, 40 - static_cast<int>(radius) + 2),
                  (Rgb{kRed.red, kRed.green, kRed.blue}));
    }
}

TEST(StepMarkerDrawing, DigitsAreDarkOnYellow) {
    const ImageBytes picture =
        flattenMarks(filledPicture(60, 60, {0, 0, 0}), {mark(StepMark{{30, 30}}, kYellow, 8)});
    int dark = 0, light = 0;
    // The square's farthest corner is about 14 pixels from the centre, well inside the radius of
    // 22, so the black background is never counted as dark ink.
    for (int y = 20; y < 40; ++y)
        for (int x = 20; x < 40; ++x) {
            const Rgb p = pixelAt(picture, x, y);
            dark += p.red < 80 && p.green < 80 && p.blue < 80;
            light += isLight(p);
        }
    EXPECT_GT(dark, 8);
    EXPECT_EQ(light, 0);
}

// Black and white pixels in turn: every block of 12 averages to 128 (127.5
// rounded up), so no original value can survive inside.
TEST(MosaicDrawing, HoldsOnlyBlockMeansWhateverIsDrawnAboveOrBelow) {
    std::vector<Rgb> grid;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x)
            grid.push_back((x + y) % 2 ? Rgb{255, 255, 255} : Rgb{0, 0, 0});
    const ImageBytes capture = encodeBmp24(50, 40, grid);
    // The mosaic spans 24 pixels each way, two blocks of 12. The arrow comes after it in the list
    // and crosses it at y = 15, yet must not show inside; the rectangle before it must not tint
    // the means either.
    const ImageBytes picture = flattenMarks(
        capture, {mark(RectangleMark{{2, 2}, {30, 30}}), mark(MosaicMark{{4, 4}, {28, 28}}),
                  mark(ArrowMark{{0, 15}, {45, 15}}, kRed, 8)});
    ASSERT_FALSE(picture.empty());
    for (int y = 4; y < 28; ++y)
        for (int x = 4; x < 28; ++x)
            ASSERT_EQ(pixelAt(picture, x, y), (Rgb{128, 128, 128})) << x << "," << y;
    // The grid is filled row by row from the top, so pixel 40,35 is at 35 * 50 + 40; its sum 75 is
    // odd, which makes it white.
    EXPECT_EQ(pixelAt(picture, 40, 35), grid[35 * 50 + 40]) << "outside every mark";
    EXPECT_EQ(pixelAt(picture, 2, 15), (Rgb{kRed.red, kRed.green, kRed.blue}))
        << "the arrow outside the mosaic";
}

TEST(TextDrawing, RunsPastTheRightEdgeAndIsCutThere) {
    const ImageBytes picture =
        flattenMarks(filledPicture(50, 30, {0, 0, 0}),
                     {mark(TextMark{{38, 2}, L"WWWW\n截图", 4.0f, 2.5f}, kRed, 4)});
    ASSERT_FALSE(picture.empty());
    const Bmp24View view = *readBmp24(picture.bytes());
    EXPECT_EQ(view.width, 50);
    EXPECT_EQ(view.height, 30);
    int inkRight = 0, inkLeft = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x) {
            const Rgb p = pixelAt(picture, x, y);
            // The loose thresholds also count smoothed edge pixels, which are a darker red on the
            // black ground. The split at 37 leaves one column for smoothing to the left of the
            // text's start.
            const bool ink = p.red > 100 && p.green < 100;
            (x >= 37 ? inkRight : inkLeft) += ink;
        }
    EXPECT_GT(inkRight, 20);
    EXPECT_EQ(inkLeft, 0);
}

}  // namespace
