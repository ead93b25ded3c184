#include "long_capture/stitcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "image/bmp_reader.h"
#include "image/pixels32.h"
#include "long_capture/frame_settler.h"
#include "long_page.h"

namespace {

using long_page::Document;
using long_page::Region;
using long_page::Row;

constexpr std::int32_t kWidth = 160;

// One frame fed to the stitcher: the document at `offset`, or blended with
// the next row (`towardNext`, a page between two rows) or with another offset
// (a read torn mid-ease).
struct Shot {
    std::int32_t offset = 0;
    double towardNext = 0;
    std::optional<std::int32_t> tornWith;
    // Where the frame's rows belong; nothing when it must be refused.
    std::optional<std::int32_t> placedAt;
    StitchKind refusal = StitchKind::notMatched;
};

Shot at(std::int32_t offset) {
    return {offset, 0, std::nullopt, offset};
}
Shot between(std::int32_t offset, double towardNext, std::int32_t placedAt) {
    return {offset, towardNext, std::nullopt, placedAt};
}
Shot refused(std::int32_t offset) {
    return {offset, 0, std::nullopt, std::nullopt};
}
Shot tooAlike(std::int32_t offset, double towardNext = 0) {
    return {offset, towardNext, std::nullopt, std::nullopt, StitchKind::tooAlike};
}
Shot torn(std::int32_t offset, std::int32_t other) {
    return {offset, 0, other, std::nullopt};
}

std::vector<std::uint32_t> frameOf(const Document& document, const Region& region,
                                   const Shot& shot) {
    std::vector<std::uint32_t> frame = long_page::view(document, region, shot.offset);
    if (shot.towardNext > 0)
        return long_page::blend(frame, long_page::view(document, region, shot.offset + 1),
                                shot.towardNext);
    if (shot.tornWith)
        return long_page::blend(frame, long_page::view(document, region, *shot.tornWith), 0.5);
    return frame;
}

// The picture the frames make, from the document and where each frame is:
// the first frame above its footer, then from each frame that reaches further
// down the rows only it shows, each from that frame, then the footer.
std::vector<Row> expectedPicture(const std::vector<std::vector<std::uint32_t>>& frames,
                                 const std::vector<Shot>& shots, const Region& region) {
    const auto footer = static_cast<std::int32_t>(region.footer.size());
    const std::int32_t aboveFooter = region.height - footer;
    auto rowOf = [](const std::vector<std::uint32_t>& frame, std::int32_t y) {
        return Row(frame.begin() + static_cast<std::ptrdiff_t>(y) * kWidth,
                   frame.begin() + static_cast<std::ptrdiff_t>(y + 1) * kWidth);
    };
    std::vector<Row> picture;
    std::optional<std::int32_t> furthest;
    const std::vector<std::uint32_t>* last = nullptr;
    for (std::size_t i = 0; i < shots.size(); ++i) {
        if (!shots[i].placedAt) continue;
        const std::int32_t place = *shots[i].placedAt;
        if (!furthest) {
            for (std::int32_t y = 0; y < aboveFooter; ++y) picture.push_back(rowOf(frames[i], y));
            furthest = place;
        } else if (place > *furthest) {
            for (std::int32_t y = aboveFooter - (place - *furthest); y < aboveFooter; ++y)
                picture.push_back(rowOf(frames[i], y));
            furthest = place;
        }
        last = &frames[i];
    }
    for (std::int32_t y = aboveFooter; y < region.height; ++y) picture.push_back(rowOf(*last, y));
    return picture;
}

// The first row where the stitched picture and the expected one differ, or -1.
std::int32_t firstDifference(const Stitcher& stitcher, const std::vector<Row>& expected) {
    const auto rows = std::min<std::int32_t>(stitcher.height(), expected.size());
    for (std::int32_t y = 0; y < rows; ++y) {
        std::span<const std::uint32_t> row = stitcher.row(y);
        if (!std::equal(row.begin(), row.end(), expected[y].begin())) return y;
    }
    return stitcher.height() == static_cast<std::int32_t>(expected.size()) ? -1 : rows;
}

struct PageCase {
    std::string name;
    Document document;
    Region region;
    std::vector<Shot> shots;
};

void PrintTo(const PageCase& page, std::ostream* out) {
    *out << page.name;
}

Region plainRegion(std::int32_t height) {
    return {height, {}, {}, false};
}

std::vector<Shot> everyStep(std::int32_t from, std::int32_t to, std::int32_t step) {
    std::vector<Shot> shots;
    for (std::int32_t offset = from; offset <= to; offset += step) shots.push_back(at(offset));
    return shots;
}

template <typename... Parts>
std::vector<Shot> joined(Parts... parts) {
    std::vector<Shot> shots;
    (shots.insert(shots.end(), parts.begin(), parts.end()), ...);
    return shots;
}

std::vector<PageCase> pageCases() {
    Region withThumb = plainRegion(200);
    withThumb.thumb = true;
    Region fixedParts{240, long_page::fixedBar(kWidth, 30, 7), long_page::fixedBar(kWidth, 24, 8),
                      true};
    Region withMargins = fixedParts;
    for (std::int32_t y = 0; y < 8; ++y) {
        withMargins.header[withMargins.header.size() - 1 - y] = Row(kWidth, long_page::kPaper);
        withMargins.footer[y] = Row(kWidth, long_page::kPaper);
    }
    Region marginsNoThumb = withMargins;
    marginsNoThumb.thumb = false;
    return {
        // Steps from one row to the largest that leaves enough rows to match.
        {"instant_steps",
         Document(kWidth, 1).text(1600),
         plainRegion(200),
         {at(0), at(1), at(41), at(121), at(305), at(306), at(400), at(583), at(700)}},
        {"thumb_moves_in_side_columns",
         Document(kWidth, 2).text(1400),
         withThumb,
         {at(0), at(37), at(100), at(163), at(260), at(390), at(520)}},
        {"fixed_header_and_footer_once",
         Document(kWidth, 3).text(1400),
         fixedParts,
         {at(0), at(50), at(100), at(170), at(300), at(400), at(555)}},
        // A footer whose top rows are paper, over a blank stretch: while the
        // stretch fills the rows above it they match the moving rows as well
        // as the footer's, then text moves through them. The thumb's strip
        // tells them apart; without it the footer is taken lower, then higher
        // as text comes, and the rows are the same.
        {"blank_stretch_above_a_footer_with_a_margin",
         Document(kWidth, 4).text(180).blank(120).text(600),
         withMargins,
         {at(0), at(40), at(80), at(120), at(160), at(200), at(240), at(300)}},
        {"blank_stretch_above_a_footer_with_a_margin_no_thumb",
         Document(kWidth, 4).text(180).blank(120).text(600),
         marginsNoThumb,
         {at(0), at(40), at(80), at(120), at(160), at(200), at(240), at(300)}},
        // Longer than a step: while text stays in the overlap it is matched;
        // an overlap all blank fits many shifts and is refused.
        {"blank_stretch_longer_than_a_step", Document(kWidth, 5).text(300).blank(150).text(600),
         plainRegion(240),
         joined(everyStep(0, 120, 60), std::vector<Shot>{at(200), tooAlike(330), at(260)},
                everyStep(320, 800, 60))},
        // Inside the repeated block every 12th shift fits: the one nearest
        // the last step is taken.
        {"repeating_pattern_at_the_same_step",
         Document(kWidth, 6).text(300).repeated(12, 30).text(500), plainRegion(200),
         everyStep(0, 900, 50)},
        // With no step before, a match inside it cannot be told.
        {"repeating_pattern_without_a_step_before",
         Document(kWidth, 6).text(300).repeated(12, 30).text(500),
         plainRegion(200),
         {at(320), tooAlike(370), tooAlike(420)}},
        // Between two rows the comparison is tolerant, and the same rule holds.
        {"fractional_in_a_repeating_pattern_at_the_same_step",
         Document(kWidth, 6).text(300).repeated(12, 40).text(500), plainRegion(200),
         joined(everyStep(0, 300, 50), std::vector<Shot>{between(350, 0.25, 350)},
                everyStep(400, 900, 50))},
        {"fractional_in_a_repeating_pattern_without_a_step_before",
         Document(kWidth, 6).text(300).repeated(12, 40).text(500),
         plainRegion(200),
         {at(320), tooAlike(370, 0.25)}},
        {"scrolling_back_up",
         Document(kWidth, 7).text(1200),
         withThumb,
         {at(0), at(100), at(200), at(120), at(40), at(140), at(240), at(340), at(300), at(420)}},
        {"page_shorter_than_the_region",
         Document(kWidth, 8).text(120),
         plainRegion(200),
         {at(0), at(0), at(0)}},
        // Half a row placed at the whole row nearest the last step; a quarter
        // and three quarters at the nearest row. The frame's own rows (the
        // blend the screen showed) are kept, so the rows after it are exact.
        {"fractional_shifts",
         Document(kWidth, 9).text(1200),
         plainRegion(200),
         {at(0), at(60), between(120, 0.5, 120), at(180), between(240, 0.25, 240), at(300),
          between(360, 0.75, 361), at(420), at(480)}},
        // A jump past the region (a link followed, another tab) shares no rows.
        {"jump_without_overlap_refused",
         Document(kWidth, 17).text(1600),
         withThumb,
         {at(0), at(100), refused(900), at(200), refused(1100), refused(560), at(300)}},
        // The first move already between two rows, a header and footer in place.
        {"fractional_first_step_with_header_and_footer",
         Document(kWidth, 18).text(1200),
         fixedParts,
         {at(0), between(60, 0.25, 60), at(120), between(180, 0.75, 181), at(240)}},
        // A read torn between two offsets is no frame of the page.
        {"torn_read_refused",
         Document(kWidth, 10).text(1200),
         withThumb,
         {at(0), at(60), torn(120, 150), at(120), torn(180, 200), at(180), at(240)}},
    };
}

class StitchPage : public testing::TestWithParam<PageCase> {};

TEST_P(StitchPage, EveryRowOnceInOrder) {
    const PageCase& page = GetParam();
    Stitcher stitcher(kWidth, page.region.height);
    std::vector<std::vector<std::uint32_t>> frames;
    for (const Shot& shot : page.shots) {
        frames.push_back(frameOf(page.document, page.region, shot));
        const StitchStep step = stitcher.add({kWidth, page.region.height, frames.back()});
        const bool refused =
            step.kind == StitchKind::notMatched || step.kind == StitchKind::tooAlike;
        if (shot.placedAt)
            EXPECT_FALSE(refused) << "frame at " << shot.offset;
        else
            EXPECT_EQ(step.kind, shot.refusal) << "frame at " << shot.offset;
    }
    const std::vector<Row> expected = expectedPicture(frames, page.shots, page.region);
    EXPECT_EQ(stitcher.height(), static_cast<std::int32_t>(expected.size()));
    EXPECT_EQ(firstDifference(stitcher, expected), -1);
}

INSTANTIATE_TEST_SUITE_P(Pages, StitchPage, testing::ValuesIn(pageCases()),
                         [](const testing::TestParamInfo<PageCase>& info) {
                             return info.param.name;
                         });

TEST(Stitcher, EqualFrameAddsNothingAndSaysSo) {
    const Document document = Document(kWidth, 11).text(800);
    const Region region = plainRegion(200);
    Stitcher stitcher(kWidth, 200);
    const std::vector<std::uint32_t> first = long_page::view(document, region, 0);
    const std::vector<std::uint32_t> second = long_page::view(document, region, 90);
    EXPECT_EQ(stitcher.add({kWidth, 200, first}).kind, StitchKind::started);
    const StitchStep moved = stitcher.add({kWidth, 200, second});
    EXPECT_EQ(moved.kind, StitchKind::added);
    EXPECT_EQ(moved.shift, 90);
    EXPECT_EQ(moved.addedRows, 90);
    const StitchStep again = stitcher.add({kWidth, 200, second});
    EXPECT_EQ(again.kind, StitchKind::same);
    EXPECT_EQ(again.addedRows, 0);
    EXPECT_EQ(stitcher.height(), 290);
}

TEST(Stitcher, StopsAtTheLimitWithTheDocumentsRows) {
    constexpr std::int32_t kNarrow = 64;
    const Document document = Document(kNarrow, 12).text(kMaxStitchedHeight + 1000);
    const Region region = plainRegion(300);
    Stitcher stitcher(kNarrow, 300);
    StitchStep step;
    std::int32_t offset = 0;
    for (; offset < kMaxStitchedHeight && step.kind != StitchKind::limitReached; offset += 250) {
        const std::vector<std::uint32_t> frame = long_page::view(document, region, offset);
        step = stitcher.add({kNarrow, 300, frame});
    }
    ASSERT_EQ(step.kind, StitchKind::limitReached);
    EXPECT_TRUE(stitcher.atLimit());
    EXPECT_EQ(stitcher.height(), kMaxStitchedHeight);
    const std::vector<std::uint32_t> more = long_page::view(document, region, offset);
    EXPECT_EQ(stitcher.add({kNarrow, 300, more}).kind, StitchKind::limitReached);
    EXPECT_EQ(stitcher.height(), kMaxStitchedHeight);
    for (std::int32_t y = 0; y < kMaxStitchedHeight; ++y) {
        std::span<const std::uint32_t> row = stitcher.row(y);
        ASSERT_TRUE(std::equal(row.begin(), row.end(), document.row(y).begin())) << "row " << y;
    }
}

TEST(Stitcher, RefusesAFrameOfAnotherSize) {
    Stitcher stitcher(kWidth, 200);
    const std::vector<std::uint32_t> frame(static_cast<std::size_t>(kWidth) * 199);
    EXPECT_EQ(stitcher.add({kWidth, 199, frame}).kind, StitchKind::wrongSize);
    EXPECT_EQ(stitcher.height(), 0);
}

// Smooth scrolling: each notch eases 120 rows over 300 ms; reads every 8 ms go
// through the settling, and only settled frames (or a frame given up on) are
// stitched, wherever in the ease they were read.
TEST(Stitcher, EasedScrollingThroughTheSettling) {
    const Document document = Document(kWidth, 13).text(1600);
    const Region region{200, long_page::fixedBar(kWidth, 20, 21),
                        long_page::fixedBar(kWidth, 16, 22), true};
    Stitcher stitcher(kWidth, 200);
    FrameSettler settler;
    std::vector<std::vector<std::uint32_t>> frames;
    std::vector<Shot> shots;
    std::int64_t now = 0;
    auto settleAt = [&](auto offsetAt) {
        settler.restart();
        for (;;) {
            const std::int32_t offset = offsetAt(now);
            std::vector<std::uint32_t> frame = long_page::view(document, region, offset);
            const Settling settling = settler.read(frameHash({kWidth, 200, frame}), now);
            now += 8;
            if (settling == Settling::readAgain) continue;
            ASSERT_EQ(settling, Settling::settled);
            EXPECT_EQ(stitcher.add({kWidth, 200, frame}).kind,
                      frames.empty() ? StitchKind::started : StitchKind::added);
            frames.push_back(std::move(frame));
            shots.push_back(at(offset));
            return;
        }
    };
    settleAt([](std::int64_t) { return 0; });
    for (std::int32_t notch = 0; notch < 9; ++notch) {
        const std::int64_t start = now;
        const std::int32_t from = notch * 120;
        settleAt([&](std::int64_t ms) {
            const double t = std::min(1.0, static_cast<double>(ms - start) / 300);
            const double eased = 1 - std::pow(1 - t, 3);
            return from + static_cast<std::int32_t>(std::lround(120 * eased));
        });
        // The ease's slow end holds a row for 16 ms and more, so a frame one row
        // short settles first (here at every notch): settle again.
        if (shots.back().offset != from + 120) settleAt([&](std::int64_t) { return from + 120; });
    }
    const std::vector<Row> expected = expectedPicture(frames, shots, region);
    EXPECT_GT(shots.size(), 10u);
    EXPECT_EQ(stitcher.height(), 200 + 9 * 120);  // header and footer once
    EXPECT_EQ(firstDifference(stitcher, expected), -1);
}

TEST(Stitcher, BmpHoldsThePictureRowForRow) {
    const Document document = Document(kWidth, 14).text(600);
    Region region{200, {}, long_page::fixedBar(kWidth, 20, 15), true};
    Stitcher stitcher(kWidth, 200);
    for (std::int32_t offset : {0, 70, 140}) {
        const std::vector<std::uint32_t> frame = long_page::view(document, region, offset);
        stitcher.add({kWidth, 200, frame});
    }
    ASSERT_EQ(stitcher.height(), 340);
    const ImageBytes bmp = stitcher.toBmp();
    const std::optional<Bmp24View> view = readBmp24(bmp.bytes());
    ASSERT_TRUE(view);
    ASSERT_EQ(view->width, kWidth);
    ASSERT_EQ(view->height, 340);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * 340);
    toPixels32(*view, pixels);
    // The body's rows from the document, the footer once at the bottom.
    for (std::int32_t y = 0; y < 320; ++y)
        for (std::int32_t x = 0; x < kWidth - long_page::kThumbWidth; ++x)
            ASSERT_EQ(pixels[static_cast<std::size_t>(y) * kWidth + x], document.row(y)[x])
                << y << "," << x;
    for (std::int32_t y = 0; y < 20; ++y)
        for (std::int32_t x = 0; x < kWidth; ++x)
            ASSERT_EQ(pixels[static_cast<std::size_t>(320 + y) * kWidth + x], region.footer[y][x]);
    // Taken, the same bytes, and the stitcher starts again.
    const ImageBytes taken = stitcher.takeBmp();
    ASSERT_EQ(taken.size(), bmp.size());
    EXPECT_TRUE(std::equal(taken.bytes().begin(), taken.bytes().end(), bmp.bytes().begin()));
    EXPECT_EQ(stitcher.height(), 0);
}

TEST(Stitcher, PreviewIsThePictureShrunk) {
    const Document document = Document(kWidth, 16).text(600);
    const Region region = plainRegion(200);
    Stitcher stitcher(kWidth, 200);
    EXPECT_TRUE(stitcher.preview(40, 100).pixels.empty());
    for (std::int32_t offset : {0, 100, 200}) {
        const std::vector<std::uint32_t> frame = long_page::view(document, region, offset);
        stitcher.add({kWidth, 200, frame});
    }
    // 160 x 400 into 40 x 1000: a quarter, every fourth pixel.
    const PreviewStrip strip = stitcher.preview(40, 1000);
    ASSERT_EQ(strip.size, (Size{40, 100}));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(strip.pixels[static_cast<std::size_t>(y) * 40 + x],
                      document.row(4 * y)[4 * x]);
    EXPECT_EQ(stitcher.preview(1000, 100).size, (Size{40, 100}));
    EXPECT_EQ(stitcher.preview(1000, 1000).size, (Size{160, 400}));
}

struct SettlingCase {
    std::string name;
    std::vector<std::pair<std::uint64_t, std::int64_t>> reads;  // hash, ms
    std::vector<Settling> expected;
};

class Settle : public testing::TestWithParam<SettlingCase> {};

TEST_P(Settle, SaysWhenAFrameIsSettled) {
    FrameSettler settler;
    std::vector<Settling> verdicts;
    for (auto [hash, ms] : GetParam().reads) verdicts.push_back(settler.read(hash, ms));
    EXPECT_EQ(verdicts, GetParam().expected);
}

constexpr Settling kAgain = Settling::readAgain;
constexpr Settling kSettled = Settling::settled;

std::vector<SettlingCase> settlingCases() {
    std::vector<SettlingCase> cases = {
        {"equal_16_ms_apart", {{1, 0}, {1, 16}}, {kAgain, kSettled}},
        {"equal_too_soon_then_enough", {{1, 0}, {1, 10}, {1, 16}}, {kAgain, kAgain, kSettled}},
        {"changed_then_equal",
         {{1, 0}, {2, 16}, {2, 31}, {2, 32}},
         {kAgain, kAgain, kAgain, kSettled}},
        {"a_new_wait_after_settling",
         {{1, 0}, {1, 16}, {1, 40}, {1, 56}},
         {kAgain, kSettled, kAgain, kSettled}},
    };
    // Changing at every read: at 1 s the latest read is offered.
    SettlingCase moving{"never_still_gives_up_at_one_second", {}, {}};
    for (std::int64_t ms = 0; ms <= 1000; ms += 20) {
        moving.reads.push_back({static_cast<std::uint64_t>(ms), ms});
        moving.expected.push_back(ms < 1000 ? kAgain : Settling::gaveUp);
    }
    cases.push_back(moving);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Reads, Settle, testing::ValuesIn(settlingCases()),
                         [](const testing::TestParamInfo<SettlingCase>& info) {
                             return info.param.name;
                         });

// Any channel of any pixel counts; the fourth byte, which a screen copy
// leaves as it likes, does not.
TEST(FrameHash, SeesEachChannelOfOnePixelAnywhereButNotTheFourthByte) {
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(kWidth) * 50, 0x808080);
    const std::uint64_t plain = frameHash({kWidth, 50, frame});
    for (std::size_t at :
         {std::size_t{0}, std::size_t{kWidth - 1}, frame.size() / 2, frame.size() - 1}) {
        for (std::uint32_t bit : {0x000001u, 0x000100u, 0x010000u}) {
            std::vector<std::uint32_t> changed = frame;
            changed[at] ^= bit;
            EXPECT_NE(frameHash({kWidth, 50, changed}), plain) << at << " " << bit;
        }
        std::vector<std::uint32_t> fourth = frame;
        fourth[at] |= 0xFF000000u;
        EXPECT_EQ(frameHash({kWidth, 50, fourth}), plain) << at;
    }
}

}  // namespace
