/*
 * Checks how a picture is planned into bands for text recognition, and how the lines found in
 * those bands become one list again. A plan holds a padding, a scale and row spans, and a span
 * once scaled has to stay within the limit. The merging tests need no real recognizer:
 * recognizeBands takes a plan and a page of known lines and makes up what each band would report,
 * in that band's enlarged pixels. linesOfBands then gets the same plan with those reports and must
 * return the lines whole, once and in reading order.
 */
#include "platform/recognition_bands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The scale is the largest of 2, 1.5 and 1 that keeps both sides within the limit: 5000 wide
// doubles to exactly 10000, 5001 would pass it and gets 1.5 (7501.5). A side under 64 brings 8
// pixels of padding on every side, so 40 x 20 is planned as 56 x 36.
TEST(RecognitionBands, EnlargesWhatFitsAndPadsWhatIsSmall) {
    struct Case {
        std::int32_t width, height, limit;
        std::int32_t padding;
        double scale;
    };
    const Case cases[] = {
        {800, 600, 10000, 0, 2},     {5000, 3000, 10000, 0, 2}, {5001, 3000, 10000, 0, 1.5},
        {6000, 1000, 10000, 0, 1.5}, {8000, 1000, 10000, 0, 1}, {1000, 7000, 10000, 0, 1},
        {40, 20, 10000, 8, 2},       {63, 100, 10000, 8, 2},    {64, 64, 10000, 0, 2},
        {1, 1, 10000, 8, 2},         {200, 100, 250, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.limit);
        const RecognitionPlan plan = planRecognition(c.width, c.height, c.limit);
        EXPECT_EQ(plan.padding, c.padding);
        EXPECT_EQ(plan.width, c.width + 2 * c.padding);
        EXPECT_EQ(plan.height, c.height + 2 * c.padding);
        // Stops the case here unless there is exactly one band, as the next lines index it.
        ASSERT_EQ(plan.bands.size(), 1u);
        EXPECT_EQ(plan.bands[0].top, 0);
        EXPECT_EQ(plan.bands[0].bottom, plan.height);
        EXPECT_EQ(plan.scale, c.scale);
    }
}

// Only the width limits the scale here, the height being met by cutting: 1920 x 30000 at 10000
// still doubles, with bands of at most 5000 rows. A width over the limit is shrunk to fit it,
// 20000 by 10000 / 20000 = 0.5.
TEST(RecognitionBands, CutsWhatIsTooLargeIntoOverlappingBandsThatFit) {
    struct Case {
        std::int32_t width, height, limit;
        double scale;
    };
    const Case cases[] = {
        {1920, 30000, 10000, 2},  // a long capture
        {1920, 32768, 4096, 2},   // a small limit
        {6000, 12000, 10000, 1.5},
        {20000, 30000, 10000, 0.5},  // wider than the limit
        {32768, 100, 10000, 10000.0 / 32768},
        {100, 1000, 400, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.limit);
        const RecognitionPlan plan = planRecognition(c.width, c.height, c.limit);
        EXPECT_DOUBLE_EQ(plan.scale, c.scale);
        EXPECT_LE(plan.width * plan.scale, c.limit);
        ASSERT_FALSE(plan.bands.empty());
        EXPECT_EQ(plan.bands.front().top, 0);
        EXPECT_EQ(plan.bands.back().bottom, plan.height);
        for (std::size_t i = 0; i < plan.bands.size(); ++i) {
            const RowSpan& band = plan.bands[i];
            EXPECT_LT(band.top, band.bottom);
            // Band rows are counted before scaling, so at scale 2 and limit 400 a band may have
            // 200 rows at most.
            EXPECT_LE((band.bottom - band.top) * plan.scale, c.limit) << "band " << i;
            if (i == 0) continue;
            const RowSpan& above = plan.bands[i - 1];
            // Tops must strictly increase, or a band would add nothing below the one before it.
            EXPECT_GT(band.top, above.top) << "band " << i;
            // Each overlap is a good part of a band, far more than a line.
            EXPECT_GE(above.bottom - band.top, (above.bottom - above.top) / 4) << "band " << i;
        }
    }
}

// A zero width, a negative height and a zero limit each give an empty plan, not an error.
TEST(RecognitionBands, PlansNothingForNoPixelsOrNoLimit) {
    EXPECT_TRUE(planRecognition(0, 10, 100).bands.empty());
    EXPECT_TRUE(planRecognition(10, -1, 100).bands.empty());
    EXPECT_TRUE(planRecognition(10, 10, 0).bands.empty());
}

// A page of lines at known rows, and a recognizer that sees a band of it: a
// line wholly in the band is found whole, one the band cuts is found cut.
struct PageLine {
    std::wstring text;
    // Counted in rows of the plan, before scaling.
    float top;
    float height;
};

// Cuts each page line to the band, then moves it to the band's top and scales it: at scale 2, a
// line at row 190 in a band starting at 150 is reported at 80.
std::vector<std::vector<FoundLine>> recognizeBands(const RecognitionPlan& plan,
                                                   const std::vector<PageLine>& page,
                                                   float jitter) {
    std::vector<std::vector<FoundLine>> found;
    for (std::size_t i = 0; i < plan.bands.size(); ++i) {
        const RowSpan& band = plan.bands[i];
        std::vector<FoundLine> lines;
        for (const PageLine& line : page) {
            const float top = std::max<float>(line.top, band.top);
            const float bottom = std::min<float>(line.top + line.height, band.bottom);
            // A line that only touches the band's edge has no rows in it and is not reported.
            if (bottom <= top) continue;
            const bool whole = top == line.top && bottom == line.top + line.height;
            // The lower of two bands sees a line a little apart, as a
            // recognizer does.
            const float shift = i % 2 ? jitter : 0;
            // The mark makes a cut copy differ from the expected text, so a merge that keeps it
            // fails.
            lines.push_back({whole ? line.text : line.text + L" (cut)",
                             static_cast<float>((top - band.top) * plan.scale) + shift,
                             static_cast<float>((bottom - top) * plan.scale)});
        }
        // Added even when empty, so that found[i] belongs to plan.bands[i].
        found.push_back(lines);
    }
    return found;
}

TEST(RecognitionBands, GivesEveryLineOnceWholeAndInOrder) {
    const RecognitionPlan plan = planRecognition(100, 1000, 400);
    ASSERT_GE(plan.bands.size(), 4u);
    std::vector<PageLine> page;
    std::vector<std::wstring> expected;
    // Lines of 20 rows with 9 blank rows between them, from row 3 to row 960. The step of 29 puts
    // them at varied places against the band edges, some whole in two bands and some cut.
    for (int row = 3, n = 0; row + 20 <= 1000; row += 29, ++n) {
        page.push_back({L"line " + std::to_wstring(n), static_cast<float>(row), 20});
        expected.push_back(page.back().text);
    }
    // Jitter is in enlarged pixels, so 1.5 is 0.75 of a row at scale 2. Both signs are tried, as
    // the copy from the lower band may lie above or below the other.
    for (float jitter : {0.0f, 1.5f, -1.5f}) {
        SCOPED_TRACE(testing::Message() << "jitter " << jitter);
        const auto found = recognizeBands(plan, page, jitter);
        EXPECT_EQ(linesOfBands(plan, found), expected);
    }
}

// Two different texts share one position, so position alone must not make the second a repeat of
// the first. They start 5 rows into the second band, inside its overlap with the first.
TEST(RecognitionBands, KeepsLinesSideBySideInAnOverlapOnce) {
    const RecognitionPlan plan = planRecognition(100, 1000, 400);
    ASSERT_GE(plan.bands.size(), 2u);
    const float inOverlap = static_cast<float>(plan.bands[1].top + 5);
    const std::vector<PageLine> page = {{L"左栏", inOverlap, 20}, {L"右栏", inOverlap, 20}};
    const auto found = recognizeBands(plan, page, 0.5f);
    EXPECT_EQ(linesOfBands(plan, found), (std::vector<std::wstring>{L"左栏", L"右栏"}));
}

// The plan has scale 2, so the band is 1200 pixels high and the last line ends exactly at its
// bottom (1160 + 40). With no neighbouring band, lines at the edges must stay.
TEST(RecognitionBands, OneBandGivesItsLinesAsFound) {
    const RecognitionPlan plan = planRecognition(800, 600, 10000);
    const std::vector<std::vector<FoundLine>> found = {
        {{L"顶", 0, 30}, {L"中", 500, 40}, {L"底", 1160, 40}}};
    EXPECT_EQ(linesOfBands(plan, found), (std::vector<std::wstring>{L"顶", L"中", L"底"}));
}

}  // namespace
