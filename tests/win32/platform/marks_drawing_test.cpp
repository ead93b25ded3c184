// Step markers, text and mosaics drawn into the picture by the flattening:
// digits that fit their circle up to 1000 markers and read as their number,
// readable ink on light fills, mosaics that leave nothing of the original inside whatever lies
// above or below, and text cut at the picture's edge.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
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

Rgb pixelAt(const ImageBytes& image, int x, int y) {
    const Bmp24View view = *readBmp24(image.bytes());
    const std::uint8_t* p = view.bottomRow + view.stride * (view.height - 1 - y) + 3 * x;
    return {p[2], p[1], p[0]};
}

MarkRef mark(MarkShape shape, Rgb color = kRed, int width = 4) {
    return std::make_shared<const Mark>(
        Mark{.shape = std::move(shape), .color = color, .width = width});
}

bool isLight(Rgb p) {
    return p.red > 200 && p.green > 200 && p.blue > 200;
}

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
        std::vector<MarkRef> marks(c.markers, mark(StepMark{{40, 40}}, kRed, c.width));
        const ImageBytes picture = flattenMarks(filledPicture(80, 80, {0, 0, 0}), marks);
        ASSERT_FALSE(picture.empty());
        const float radius = c.diameter / 2.0f;
        int digitInk = 0, outside = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) {
                const float distance = std::hypot(x - 40.0f, y - 40.0f);
                const Rgb p = pixelAt(picture, x, y);
                if (distance > radius + 1.5f && p != Rgb{0, 0, 0}) ++outside;
                if (isLight(p)) {
                    ++digitInk;
                    EXPECT_LT(distance, radius - 1) << "a digit pixel at " << x << "," << y;
                }
            }
        EXPECT_EQ(outside, 0) << "ink outside the circle";
        EXPECT_GT(digitInk, 8) << "no white digits";
        EXPECT_EQ(pixelAt(picture, 40, 40 - static_cast<int>(radius) + 2),
                  (Rgb{kRed.red, kRed.green, kRed.blue}));
    }
}

// A digit as a grid of ink shares: its ink cut to its bounding box and
// averaged into a kColumns by kRows grid, so that digits drawn at different
// sizes compare.
constexpr int kColumns = 10;
constexpr int kRows = 14;
using DigitCells = std::array<float, kColumns * kRows>;

template <typename IsInk>
DigitCells cellsOf(int width, int height, IsInk isInk) {
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (isInk(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    DigitCells cells{};
    if (right < 0) return cells;
    std::array<int, kColumns * kRows> counts{};
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const int column = (x - left) * kColumns / (right - left + 1);
            const int row = (y - top) * kRows / (bottom - top + 1);
            counts[row * kColumns + column] += 1;
            cells[row * kColumns + column] += isInk(x, y) ? 1.0f : 0.0f;
        }
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (counts[i]) cells[i] /= static_cast<float>(counts[i]);
    return cells;
}

// The digit in the system's own drawing: GDI's TextOut in the bold message
// font, white on black, large.
DigitCells gdiDigit(wchar_t digit) {
    constexpr int kSide = 200;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    EXPECT_TRUE(::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
    LOGFONTW font = metrics.lfMessageFont;
    font.lfHeight = -120;
    font.lfWidth = 0;
    font.lfWeight = FW_BOLD;
    font.lfQuality = NONANTIALIASED_QUALITY;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kSide, -kSide, 1, 32, BI_RGB};
    void* bits = nullptr;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HFONT handle = ::CreateFontIndirectW(&font);
    EXPECT_TRUE(dc && bitmap && handle);
    HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
    HGDIOBJ oldFont = ::SelectObject(dc, handle);
    RECT all{0, 0, kSide, kSide};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(255, 255, 255));
    ::TextOutW(dc, 20, 20, &digit, 1);
    ::GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    DigitCells cells = cellsOf(
        kSide, kSide, [&](int x, int y) { return ((pixels[y * kSide + x] >> 8) & 0xFF) >= 128; });
    ::SelectObject(dc, oldFont);
    ::SelectObject(dc, oldBitmap);
    ::DeleteObject(handle);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return cells;
}

float difference(const DigitCells& a, const DigitCells& b) {
    float sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return sum;
}

// Nine markers in a row, each read as the digit GDI draws most like its ink:
// the first reads 1, and each one more than the one before it.
TEST(StepMarkerDrawing, EachMarkerReadsAsItsNumber) {
    constexpr int kSpacing = 50;
    constexpr int kMarkers = 9;
    std::vector<MarkRef> marks;
    for (int i = 0; i < kMarkers; ++i)
        marks.push_back(mark(StepMark{{25.0f + kSpacing * i, 25}}, kRed, 8));
    const ImageBytes picture =
        flattenMarks(filledPicture(kSpacing * kMarkers, 50, {0, 0, 0}), marks);
    ASSERT_FALSE(picture.empty());
    std::vector<DigitCells> digits;
    for (wchar_t digit = L'0'; digit <= L'9'; ++digit) digits.push_back(gdiDigit(digit));
    for (int i = 0; i < kMarkers; ++i) {
        // The white ink over the red fill: more than half of it white.
        const DigitCells ink = cellsOf(kSpacing, 50, [&](int x, int y) {
            return pixelAt(picture, kSpacing * i + x, y).green >= 128;
        });
        std::vector<float> differences;
        for (const DigitCells& digit : digits) differences.push_back(difference(ink, digit));
        const auto closest = std::min_element(differences.begin(), differences.end());
        std::string all;
        for (float d : differences) all += std::to_string(static_cast<int>(d)) + " ";
        EXPECT_EQ(closest - differences.begin(), i + 1)
            << "marker " << i + 1 << "; differences from 0 to 9: " << all;
    }
}

TEST(StepMarkerDrawing, DigitsAreDarkOnYellow) {
    const ImageBytes picture =
        flattenMarks(filledPicture(60, 60, {0, 0, 0}), {mark(StepMark{{30, 30}}, kYellow, 8)});
    int dark = 0, light = 0;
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
    const ImageBytes picture = flattenMarks(
        capture, {mark(RectangleMark{{2, 2}, {30, 30}}), mark(MosaicMark{{4, 4}, {28, 28}}),
                  mark(ArrowMark{{0, 15}, {45, 15}}, kRed, 8)});
    ASSERT_FALSE(picture.empty());
    for (int y = 4; y < 28; ++y)
        for (int x = 4; x < 28; ++x)
            ASSERT_EQ(pixelAt(picture, x, y), (Rgb{128, 128, 128})) << x << "," << y;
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
            const bool ink = p.red > 100 && p.green < 100;
            (x >= 37 ? inkRight : inkLeft) += ink;
        }
    EXPECT_GT(inkRight, 20);
    EXPECT_EQ(inkLeft, 0);
}

}  // namespace
