/*
 * Checks the rule that limits a picture to 32768 pixels a side and 134217728 pixels in all. One
 * table pins three answers for each size: the fault, whether it fits and the refusal text. The
 * second test runs the rule backwards, from a width to the greatest height allowed, and feeds the
 * result back into pictureSizeFits.
 */
#include "image/picture_size_rule.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SizeCase {
    // 64 bits wide, so that claims such as 4294967295 or -2147483648 reach the rule unchanged. The
    // square of 4294967295 would overflow even this type, and a size breaking both limits is
    // expected to report its side, not its pixel count.
    std::int64_t width, height;
    PictureSizeFault fault;
    const wchar_t* refusal;  // the whole line; empty when it fits
};

// Both limits and the budget, just inside and just outside each; what a
// decoder or a DIB may claim beyond them.
const SizeCase kSizes[] = {
    {1, 1, PictureSizeFault::none, L""},
    {7680, 4320, PictureSizeFault::none, L""},
    {32768, 1, PictureSizeFault::none, L""},
    {1, 32768, PictureSizeFault::none, L""},
    {16384, 8192, PictureSizeFault::none, L""},
    {8192, 16384, PictureSizeFault::none, L""},
    {1920, 32768, PictureSizeFault::none, L""},
    {32768, 4096, PictureSizeFault::none, L""},
    {32769, 1, PictureSizeFault::sideTooLong,
     L"图片太大：32769 × 1 像素，宽和高最多各 32768 像素。"},
    {1, 32769, PictureSizeFault::sideTooLong,
     L"图片太大：1 × 32769 像素，宽和高最多各 32768 像素。"},
    {32769, 32769, PictureSizeFault::sideTooLong,
     L"图片太大：32769 × 32769 像素，宽和高最多各 32768 像素。"},
    {4294967295, 4294967295, PictureSizeFault::sideTooLong,
     L"图片太大：4294967295 × 4294967295 像素，宽和高最多各 32768 像素。"},
    {2147483647, 1, PictureSizeFault::sideTooLong,
     L"图片太大：2147483647 × 1 像素，宽和高最多各 32768 像素。"},
    {16384, 8193, PictureSizeFault::tooManyPixels,
     L"图片太大：16384 × 8193 像素，共 134234112 像素，最多 134217728 像素（如 16384 × 8192）。"},
    {32768, 4097, PictureSizeFault::tooManyPixels,
     L"图片太大：32768 × 4097 像素，共 134250496 像素，最多 134217728 像素（如 16384 × 8192）。"},
    {32768, 32768, PictureSizeFault::tooManyPixels,
     L"图片太大：32768 × 32768 像素，共 1073741824 像素，最多 134217728 像素（如 16384 × 8192）。"},
    {0, 5, PictureSizeFault::noPixels, L"图片没有像素：0 × 5 像素。"},
    {5, 0, PictureSizeFault::noPixels, L"图片没有像素：5 × 0 像素。"},
    {-2147483648, 3, PictureSizeFault::noPixels, L"图片没有像素：-2147483648 × 3 像素。"},
};

TEST(PictureSizeRule, EachSizeGetsItsFaultAndALineTrueForIt) {
    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const PictureSize size{c.width, c.height};
        EXPECT_EQ(pictureSizeFault(size), c.fault);
        EXPECT_EQ(pictureSizeFits(size), c.fault == PictureSizeFault::none);
        // The text carries the actual size, and for too many pixels the product too: 16384 × 8193
        // = 134234112.
        EXPECT_EQ(pictureSizeRefusal(size), c.refusal);
    }
}

// Each is the tallest that fits: one row more does not.
TEST(PictureSizeRule, TheTallestPictureOfAWidthIsTheSideOrTheBudget) {
    struct Tallest {
        std::int64_t width, tallest;
    };
    // The smaller of 32768 and the budget divided by the width, rounded down: 134217728 / 4097
    // gives 32760, while 4096 still allows the full side. Widths outside 1 to 32768 give 0.
    const Tallest cases[] = {{1, 32768},    {1920, 32768}, {4096, 32768},
                             {4097, 32760}, {16384, 8192}, {32768, 4096},
                             {32769, 0},    {0, 0},        {-1, 0}};
    for (const Tallest& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(tallestPicture(c.width), c.tallest);
        // Zero means that no height fits, so there is no tallest picture to try.
        if (c.tallest == 0) continue;
        EXPECT_TRUE(pictureSizeFits({c.width, c.tallest}));
        EXPECT_FALSE(pictureSizeFits({c.width, c.tallest + 1}));
    }
}

}  // namespace
