// Step markers: numbers by place among the markers, and digits that stay
// readable on every preset colour.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "marks/marks.h"
#include "marks/step_marker_ink.h"
#include "test_images.h"

namespace {

// Builds short vectors of shared, immutable marks and checks that stepNumbers returns one entry
// per mark, in the same order, with 0 for whatever is not a step marker. The numbers are worked
// out from the vector passed in, so the tests edit the vector and call again. A second,
// parameterised suite feeds fill colours to stepDigitInk and compares the ink it returns.
MarkRef markOf(MarkShape shape) {
    return std::make_shared<const Mark>(Mark{.shape = std::move(shape)});
}

const MarkRef kBox = markOf(RectangleMark{{0, 0}, {10, 10}});
const MarkRef kArrow = markOf(ArrowMark{{0, 0}, {10, 10}});
const MarkRef kText = markOf(TextMark{.origin = {5, 5}, .text = L"1"});
const MarkRef kMosaic = markOf(MosaicMark{{0, 0}, {10, 10}});

// Each call makes a new mark, so a test that must put the same one back keeps the returned
// reference.
MarkRef marker(float x) {
    return markOf(StepMark{{x, 20}});
}

TEST(StepNumbers, CountOnlyMarkersInDocumentOrder) {
    std::vector<MarkRef> marks = {kBox, marker(1), kArrow, marker(2), marker(3), kText, kMosaic};
    EXPECT_EQ(stepNumbers(marks), (std::vector<int>{0, 1, 0, 2, 3, 0, 0}));
    marks.push_back(marker(4));
    EXPECT_EQ(stepNumbers(marks).back(), 4) << "a marker added last follows the others";
    EXPECT_EQ(stepNumbers({kBox, marker(1)}), (std::vector<int>{0, 1}));
}

TEST(StepNumbers, DeletingTheSecondRenumbersTheThirdAndPuttingItBackRestoresIt) {
    const MarkRef second = marker(2);
    std::vector<MarkRef> marks = {marker(1), kBox, second, marker(3)};
    // Index 2 holds `second`; the box before it keeps its 0 and the last marker drops from 3 to 2.
    marks.erase(marks.begin() + 2);
    EXPECT_EQ(stepNumbers(marks), (std::vector<int>{1, 0, 2}));
    marks.insert(marks.begin() + 2, second);
    EXPECT_EQ(stepNumbers(marks), (std::vector<int>{1, 0, 2, 3}));
}

// Written out, not the program's constants: white, and a near-black grey.
constexpr Rgb kWhiteInk{255, 255, 255};
constexpr Rgb kDarkInk{33, 33, 33};

struct InkCase {
    // Becomes the test's name suffix, so it must be unique and hold only letters, digits or
    // underscores.
    std::string name;
    Rgb fill;
    Rgb ink;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of InkCase.
void PrintTo(const InkCase& c, std::ostream* out) {
    *out << c.name;
}

class StepDigitInk : public testing::TestWithParam<InkCase> {};

TEST_P(StepDigitInk, IsWhiteUnlessTheFillIsLight) {
    const Rgb ink = stepDigitInk(GetParam().fill);
    EXPECT_EQ((Rgb{ink.red, ink.green, ink.blue}), GetParam().ink);
}

// Among the greys, 128 still takes white and 192 takes dark, which brackets the switch between
// inks.
INSTANTIATE_TEST_SUITE_P(
    Presets, StepDigitInk,
    testing::Values(InkCase{"Red", {0xE5, 0x39, 0x35}, kWhiteInk},
                    InkCase{"Orange", {0xFB, 0x8C, 0x00}, kWhiteInk},
                    InkCase{"Yellow", {0xFD, 0xD8, 0x35}, kDarkInk},
                    InkCase{"Green", {0x43, 0xA0, 0x47}, kWhiteInk},
                    InkCase{"Blue", {0x1E, 0x88, 0xE5}, kWhiteInk},
                    InkCase{"Purple", {0x8E, 0x24, 0xAA}, kWhiteInk},
                    InkCase{"Black", {0, 0, 0}, kWhiteInk},
                    InkCase{"White", {0xFF, 0xFF, 0xFF}, kDarkInk},
                    // Chosen in the colour dialog: light grey and cyan read dark.
                    InkCase{"Silver", {0xC0, 0xC0, 0xC0}, kDarkInk},
                    InkCase{"Cyan", {0x00, 0xFF, 0xFF}, kDarkInk},
                    InkCase{"MidGrey", {0x80, 0x80, 0x80}, kWhiteInk}),
    [](const testing::TestParamInfo<InkCase>& info) { return info.param.name; });

}  // namespace
