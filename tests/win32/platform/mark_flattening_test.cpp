// The editor's marks drawn into the picture by GDI+: each kind's ink where
// its outline runs, the picture untouched inside and outside, the
// highlighter's translucency, clipping at the edges, and the bytes of a
// picture without marks.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "image/bmp_encoder.h"
#include "image/bmp_reader.h"
#include "platform/operations.h"

namespace {

// The background under most marks. Its three channels are equal and far from kRed's 229, 57, 53,
// so ink and untouched picture cannot be confused.
constexpr Rgb kGrey{128, 128, 128};
constexpr Rgb kRed{0xE5, 0x39, 0x35};

ImageBytes greyPicture(int width, int height) {
    std::vector<Rgb> grid(static_cast<std::size_t>(width) * height, kGrey);
    return encodeBmp24(width, height, grid);
}

// Rows are stored bottom up and pixels as blue, green, red: in a picture 150 high, y = 0 is found
// 149 strides above bottomRow. x and y must lie inside the picture, since nothing here checks
// them. A picture that cannot be read gives a value-initialised Rgb.
Rgb pixelAt(const ImageBytes& image, int x, int y) {
    std::optional<Bmp24View> view = readBmp24(image.bytes());
    if (!view) return {};
    const std::uint8_t* p = view->bottomRow + view->stride * (view->height - 1 - y) + 3 * x;
    return {p[2], p[1], p[0]};
}

// The mark is shared and const, so one MarkRef can stand in several lists, as the update cases
// below need.
MarkRef mark(MarkShape shape, int width = 4) {
    return std::make_shared<const Mark>(
        Mark{.shape = std::move(shape), .color = kRed, .width = width});
}

ImageBytes flattened(std::vector<MarkRef> marks, int width = 200, int height = 150) {
    ImageBytes picture = greyPicture(width, height);
    return flattenMarks(picture, marks);
}

// An exact match: an edge pixel blended with the background does not count, so probes for ink must
// sit well inside the stroke.
bool isRed(Rgb p) {
    return p == Rgb{kRed.red, kRed.green, kRed.blue};
}

struct Probe {
    int x, y;
    bool ink;  // the mark's full colour, else the picture's grey
};

void expectPixels(const ImageBytes& image, std::initializer_list<Probe> probes, const char* what) {
    // A fatal assertion leaves only this helper; the calling test goes on with its next picture.
    ASSERT_FALSE(image.empty()) << what;
    for (const Probe& p : probes) {
        Rgb seen = pixelAt(image, p.x, p.y);
        if (p.ink)
            EXPECT_TRUE(isRed(seen)) << what << " at " << p.x << "," << p.y << ": " << int(seen.red)
                                     << "," << int(seen.green) << "," << int(seen.blue);
        else
            EXPECT_EQ(seen, kGrey) << what << " at " << p.x << "," << p.y;
    }
}

// At width 4 the ink reaches about 2 pixels either side of an outline, so the grey probes 6 pixels
// away, such as y = 36 beside the edge at y = 30, have room to spare.
TEST(MarkFlattening, EachKindInksItsOutlineAndLeavesTheRestAlone) {
    expectPixels(flattened({mark(RectangleMark{{40, 30}, {160, 120}})}),
                 {{100, 30, true},
                  {100, 120, true},
                  {40, 75, true},
                  {160, 75, true},
                  {100, 75, false},
                  {100, 36, false},
                  {20, 20, false},
                  {100, 126, false}},
                 "rectangle");
    // The corners come in reverse order and must give the same outline. The probe at 44,34 is
    // inside the bounding box but outside the curve: with centre 100,75 and radii 60 and 45, the
    // ellipse equation gives about 1.7 there, above 1.
    expectPixels(flattened({mark(EllipseMark{{160, 120}, {40, 30}})}),
                 {{100, 30, true},
                  {100, 120, true},
                  {40, 75, true},
                  {160, 75, true},
                  {100, 75, false},
                  {44, 34, false},
                  {100, 24, false}},
                 "ellipse drawn from its bottom-right corner");
    expectPixels(flattened({mark(LineMark{{20, 75}, {180, 75}})}),
                 {{20, 75, true},
                  {100, 75, true},
                  {180, 75, true},
                  {100, 69, false},
                  {100, 81, false},
                  {186, 75, false}},
                 "line with round ends");
    // The point 100,60 lies between the two legs, so it turns red if the stroke is ever filled as
    // a triangle.
    expectPixels(flattened({mark(PenMark{{{20, 20}, {100, 100}, {180, 20}}})}),
                 {{60, 60, true}, {100, 100, true}, {140, 60, true}, {100, 60, false}}, "pen");
}

TEST(MarkFlattening, TheArrowHeadIsFilledAndGrowsWithTheWidth) {
    ImageBytes thin = flattened({mark(ArrowMark{{20, 75}, {180, 75}}, 2)});
    ImageBytes thick = flattened({mark(ArrowMark{{20, 75}, {180, 75}}, 8)});
    expectPixels(thin, {{100, 75, true}, {175, 75, true}, {100, 79, false}}, "thin arrow");
    // 160,84 is 20 pixels behind the tip and 9 below the axis. The thick shaft reaches only 4
    // pixels from the axis, so red there can come only from the head.
    expectPixels(thick, {{100, 75, true}, {170, 75, true}, {100, 82, false}}, "thick arrow");
    // Just behind the tip, beside the shaft: inside the thick head, outside the thin one.
    EXPECT_TRUE(isRed(pixelAt(thick, 160, 84)));
    EXPECT_EQ(pixelAt(thin, 160, 84), kGrey);
}

TEST(MarkFlattening, AHighlighterIsTranslucentAndDoesNotDarkenWhereItCrossesItself) {
    // A loop: the stroke goes right, down, left and back up through its first leg.
    ImageBytes image = flattened(
        {mark(HighlighterMark{{{20, 50}, {150, 50}, {150, 120}, {80, 120}, {80, 20}}}, 4)});
    ASSERT_FALSE(image.empty());
    Rgb single = pixelAt(image, 40, 50);
    // The last leg runs up x = 80 and meets the first leg, y = 50, here.
    Rgb crossing = pixelAt(image, 80, 50);
    // Ink at 40 percent over grey: red (229 * 40 + 128 * 60) / 100 = 168, green 99. Blending a
    // second time at the crossing would give a red of about 192, far beyond the tolerance of 2
    // used below.
    int expectedRed = (kRed.red * 40 + kGrey.red * 60) / 100;
    int expectedGreen = (kRed.green * 40 + kGrey.green * 60) / 100;
    EXPECT_NEAR(single.red, expectedRed, 4);
    EXPECT_NEAR(single.green, expectedGreen, 4);
    EXPECT_NEAR(crossing.red, single.red, 2) << "darker where the stroke crosses itself";
    EXPECT_NEAR(crossing.green, single.green, 2);
    EXPECT_EQ(pixelAt(image, 40, 60), kGrey) << "3 x 4 wide: 6 either side of the middle";
    EXPECT_NE(pixelAt(image, 40, 55), kGrey);
}

TEST(MarkFlattening, MarksDrawInOrderAndAreCutAtTheEdges) {
    // Both lines start and end outside the 200 x 150 picture, so the first and last column and row
    // must be inked right up to the border.
    auto black = std::make_shared<const Mark>(
        Mark{.shape = LineMark{{-50, 75}, {250, 75}}, .color = {0, 0, 0}, .width = 8});
    ImageBytes image = flattened({black, mark(LineMark{{100, -40}, {100, 200}})});
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(pixelAt(image, 0, 75), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixelAt(image, 199, 75), (Rgb{0, 0, 0}));
    EXPECT_TRUE(isRed(pixelAt(image, 100, 75))) << "the later mark lies on top";
    EXPECT_TRUE(isRed(pixelAt(image, 100, 0)));
    EXPECT_TRUE(isRed(pixelAt(image, 100, 149)));
    EXPECT_EQ(image.size(), bmpFileSize(200, 150));
}

// Tall pictures are copied in bands of rows at once: each row must land where
// it was.
TEST(MarkFlattening, WithoutMarksThePictureKeepsItsBytes) {
    struct Case {
        int width, height;
    };
    // Rows of 37 and 301 pixels take 111 and 903 bytes, each needing one padding byte, which the
    // comparison covers too. 1031 is prime, so any band height from 2 to 1030 rows leaves a
    // shorter last band.
    for (Case size : {Case{37, 5}, Case{301, 1031}}) {  // rows padded to four bytes
        std::vector<Rgb> grid(static_cast<std::size_t>(size.width) * size.height);
        // The index is spread over the three channels, so no two pixels are alike and a misplaced
        // row shows. The last index of the larger picture, 310330, becomes 58, 188, 4.
        for (std::size_t i = 0; i < grid.size(); ++i)
            grid[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8),
                       static_cast<std::uint8_t>(i >> 16)};
        ImageBytes picture = encodeBmp24(size.width, size.height, grid);
        ImageBytes result = flattenMarks(picture, {});
        ASSERT_EQ(result.size(), picture.size());
        EXPECT_EQ(std::memcmp(result.data(), picture.data(), picture.size()), 0)
            << size.width << "x" << size.height;
    }
    EXPECT_TRUE(flattenMarks(ImageBytes{}, {}).empty());
}

TEST(MarkFlattening, OnePixelAndAnEightKPicture) {
    // A rectangle with no extent on a single pixel: only the size of the result is checked, not
    // its colour.
    ImageBytes tiny = flattened({mark(RectangleMark{{0, 0}, {0, 0}})}, 1, 1);
    EXPECT_EQ(tiny.size(), bmpFileSize(1, 1));
    std::vector<MarkRef> marks;
    // The casts are needed because braces reject narrowing a non-constant int to float.
    for (int i = 0; i < 200; ++i)
        marks.push_back(mark(RectangleMark{{float(i * 30), float(i * 20)},
                                           {float(i * 30 + 400), float(i * 20 + 300)}}));
    ImageBytes large = flattened(marks, 7680, 4320);
    ASSERT_EQ(large.size(), bmpFileSize(7680, 4320));
    // The middle of the last rectangle's top edge: it starts at 5970,3980 and is 400 wide, so the
    // probe is at 6170,3980.
    EXPECT_TRUE(isRed(pixelAt(large, 199 * 30 + 200, 199 * 20)));
}

}  // namespace

namespace {

// A picture with a pixel of its own colour everywhere, so a pixel restored
// from the wrong place shows.
ImageBytes busyPicture(int width, int height) {
    // Multiplying by 3 and by 5 modulo 256 repeats only after 256 steps, so colours are unique up
    // to 256 x 256. A larger picture would repeat them and could hide a misplaced pixel.
    std::vector<Rgb> grid(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            grid[static_cast<std::size_t>(y) * width + x] = {
                static_cast<std::uint8_t>(x * 3), static_cast<std::uint8_t>(y * 5),
                static_cast<std::uint8_t>((x ^ y) * 7)};
    return encodeBmp24(width, height, grid);
}

MarkRef styled(MarkShape shape, Rgb color, int width = 4) {
    return std::make_shared<const Mark>(
        Mark{.shape = std::move(shape), .color = color, .width = width});
}

// The picture is flattened with before and then updated to after; what names the case in a
// failure.
struct ReflattenCase {
    const char* what;
    std::vector<MarkRef> before;
    std::vector<MarkRef> after;
};

// Points lie 3 pixels apart, their height stepping through 0, 4, 8, 12, 16 and back to 0. A stroke
// with more points begins with exactly those of a shorter one from the same start, which makes
// longerPen a grown pen.
std::vector<MarkPoint> wave(float x, float y, int points) {
    std::vector<MarkPoint> stroke;
    for (int k = 0; k < points; ++k) stroke.push_back({x + 3.0f * k, y + (k % 5) * 4.0f});
    return stroke;
}

}  // namespace

// Brought up to date from the flattening before, the picture is byte for byte
// the one flattened afresh, whatever changed.
TEST(MarkFlattening, AnUpdateEqualsAFreshFlatteningWhateverChanged) {
    const ImageBytes picture = busyPicture(240, 170);
    const MarkRef box = mark(RectangleMark{{20, 20}, {120, 90}});
    const MarkRef ellipse = mark(EllipseMark{{60, 40}, {200, 150}});
    const MarkRef arrow = mark(ArrowMark{{10, 160}, {230, 10}}, 8);
    const MarkRef highlight = mark(HighlighterMark{wave(30, 100, 50)});
    const MarkRef mosaic = mark(MosaicMark{{50, 50}, {150, 130}});
    const MarkRef lateMosaic = mark(MosaicMark{{100, 30}, {220, 110}}, 8);
    const MarkRef step1 = mark(StepMark{{40, 140}});
    const MarkRef step2 = mark(StepMark{{90, 140}});
    // Measured at 100 and divided by 100.0f below, so the mark holds its extent per unit of size
    // with the fraction kept: 250 becomes 2.5.
    const Size measured = measureText(L"琥柚 ab", 100);  // as the editor measures it
    const MarkRef text =
        mark(TextMark{{130, 120}, L"琥柚 ab", measured.width / 100.0f, measured.height / 100.0f});
    const MarkRef pen = mark(PenMark{wave(20, 60, 20)});
    const MarkRef longerPen = mark(PenMark{wave(20, 60, 40)});
    const MarkRef movedBox = mark(RectangleMark{{60, 70}, {160, 140}});
    const MarkRef blueBox = styled(RectangleMark{{20, 20}, {120, 90}}, Rgb{0, 0, 255}, 8);
    // Lists are in drawing order, and unchanged marks are the same MarkRef in both. That alone
    // does not mean their pixels stay: step2 is the same object before and after, yet its number
    // changes once step1 is gone. A list may also hold one MarkRef twice, as the highlighter case
    // does.
    const ReflattenCase cases[] = {
        {"a mark added", {box}, {box, ellipse}},
        {"the first of many", {}, {box}},
        {"a mark added beneath a mosaic", {mosaic}, {mosaic, arrow}},
        {"a mark removed from the middle", {box, ellipse, arrow}, {box, arrow}},
        {"every mark removed", {box, ellipse, highlight}, {}},
        {"a mark moved", {ellipse, box, arrow}, {ellipse, movedBox, arrow}},
        {"a mark restyled", {box, ellipse}, {blueBox, ellipse}},
        {"a mosaic moved off another", {mosaic, lateMosaic}, {lateMosaic}},
        {"a mosaic added over marks", {box, highlight}, {box, highlight, mosaic}},
        {"a mosaic that stays above a new one", {box, mosaic}, {lateMosaic, box, mosaic}},
        {"a step removed renumbers the next", {step1, step2}, {step2}},
        {"a step added after one counts on", {step1, highlight}, {step1, highlight, step2}},
        {"a highlighter added over itself", {highlight}, {highlight, highlight}},
        {"a stroke grown", {box, pen}, {box, longerPen}},
        {"text over a highlighter removed", {highlight, text}, {text}},
    };
    for (const ReflattenCase& c : cases) {
        ImageBytes kept = flattenMarks(picture, c.before);
        ASSERT_FALSE(kept.empty()) << c.what;
        // kept is changed in place, and the before list passed here must be the one it was
        // flattened with.
        ASSERT_TRUE(reflattenMarks(kept, picture, c.before, c.after)) << c.what;
        const ImageBytes fresh = flattenMarks(picture, c.after);
        // Equal sizes are required first, because the loop below indexes both pictures by the
        // length of fresh.
        ASSERT_EQ(kept.size(), fresh.size()) << c.what;
        std::size_t differing = 0;
        for (std::size_t i = 0; i < fresh.size(); ++i)
            differing += kept.data()[i] != fresh.data()[i];
        EXPECT_EQ(differing, 0u) << c.what;
    }
}

// The picture to update is 41 pixels wide and its source 40, so their rows take 124 and 120 bytes
// and offsets in one do not fit the other. The call must report this by returning false.
TEST(MarkFlattening, AnUpdateOfAnotherSizeIsRefused) {
    const ImageBytes picture = busyPicture(40, 30);
    ImageBytes other = busyPicture(41, 30);
    EXPECT_FALSE(reflattenMarks(other, picture, {}, {mark(LineMark{{1, 1}, {30, 20}})}));
}
