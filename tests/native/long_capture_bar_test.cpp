// What the long capture's bar says and where it goes beside the region.

#include "long_capture_session/bar_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(LongCaptureBar, GroupsTheHeightsDigitsByThousands) {
    const struct {
        std::int64_t value;
        const wchar_t* expected;
    } cases[] = {
        {0, L"0"},          {7, L"7"},          {999, L"999"},        {1000, L"1,000"},
        {1234, L"1,234"},   {32768, L"32,768"}, {100000, L"100,000"}, {1234567, L"1,234,567"},
        {-4500, L"-4,500"},
    };
    for (const auto& c : cases) EXPECT_EQ(groupedDigits(c.value), c.expected) << c.value;
    EXPECT_EQ(stitchedText(1234), L"已拼接 1,234 像素");
}

// The reader's 32,768 rows, fewer where the picture would pass 2^27 pixels.
TEST(LongCaptureBar, StopsWhereThePictureWouldNoLongerBeTakenIn) {
    EXPECT_EQ(stitchedHeightLimit(1920), 32768);
    EXPECT_EQ(stitchedHeightLimit(4096), 32768);
    EXPECT_EQ(stitchedHeightLimit(5000), 26843);
    EXPECT_EQ(stitchedHeightLimit(8192), 16384);
}

// A 1920x1080 work area; the bar 400x40, 6 pixels from the region.
TEST(LongCaptureBar, GoesBesideTheRegionOnItsDisplay) {
    const Rect work{0, 0, 1920, 1040};
    const Size bar{400, 40};
    const struct {
        const char* name;
        Rect region;
        ScreenPoint expected;
    } cases[] = {
        {"below, its right edge on the region's", {500, 100, 1100, 700}, {700, 706}},
        {"above when nothing fits below", {500, 300, 1100, 1020}, {700, 254}},
        {"to the right of a region as tall as the screen", {100, 0, 900, 1040}, {906, 0}},
        {"to the left when the right is full too", {1000, 0, 1920, 1040}, {594, 0}},
        {"inside the corner of the whole screen", {0, 0, 1920, 1040}, {1514, 994}},
        {"slid inside the display, a narrow region at its left", {10, 100, 110, 500}, {0, 506}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(barPosition(c.region, bar, work, 6), c.expected);
    }
}

// A second display to the right: the bar stays on the region's.
TEST(LongCaptureBar, StaysOnTheRegionsDisplay) {
    const Rect second{1920, 0, 3840, 1040};
    EXPECT_EQ(barPosition({1920, 200, 2100, 600}, {400, 40}, second, 6), (ScreenPoint{1920, 606}));
}

}  // namespace
