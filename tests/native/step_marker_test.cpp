// Step markers: numbers by place among the markers, and digits that stay
// readable on every preset colour.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marks/step_marker_ink.h"
#include "marks/step_numbers.h"
#include "test_images.h"

namespace {

struct Mark {
    char kind;  // 'N' a step marker, anything else another mark
};

std::vector<int> numbersOf(const std::vector<Mark>& marks) {
    return stepNumbers(std::span<const Mark>(marks), [](const Mark& m) { return m.kind == 'N'; });
}

int nextOf(const std::vector<Mark>& marks) {
    return nextStepNumber(std::span<const Mark>(marks),
                          [](const Mark& m) { return m.kind == 'N'; });
}

TEST(StepNumbers, CountOnlyMarkersInDocumentOrder) {
    const std::vector<Mark> marks = {{'R'}, {'N'}, {'A'}, {'N'}, {'N'}, {'T'}};
    EXPECT_EQ(numbersOf(marks), (std::vector<int>{0, 1, 0, 2, 3, 0}));
    EXPECT_EQ(nextOf(marks), 4);
    EXPECT_EQ(nextOf({{'R'}}), 1);
}

TEST(StepNumbers, DeletingTheSecondRenumbersTheThirdAndPuttingItBackRestoresIt) {
    std::vector<Mark> marks = {{'N'}, {'R'}, {'N'}, {'N'}};
    marks.erase(marks.begin() + 2);
    EXPECT_EQ(numbersOf(marks), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(nextOf(marks), 3);
    marks.insert(marks.begin() + 2, Mark{'N'});
    EXPECT_EQ(numbersOf(marks), (std::vector<int>{1, 0, 2, 3}));
}

struct InkCase {
    std::string name;
    Rgb fill;
    Rgb ink;
};

void PrintTo(const InkCase& c, std::ostream* out) {
    *out << c.name;
}

class StepDigitInk : public testing::TestWithParam<InkCase> {};

TEST_P(StepDigitInk, IsWhiteUnlessTheFillIsLight) {
    const Rgb ink = stepDigitInk(GetParam().fill);
    EXPECT_EQ((Rgb{ink.red, ink.green, ink.blue}),
              (Rgb{GetParam().ink.red, GetParam().ink.green, GetParam().ink.blue}));
}

INSTANTIATE_TEST_SUITE_P(
    Presets, StepDigitInk,
    testing::Values(InkCase{"Red", {0xE5, 0x39, 0x35}, kLightDigitInk},
                    InkCase{"Orange", {0xFB, 0x8C, 0x00}, kLightDigitInk},
                    InkCase{"Yellow", {0xFD, 0xD8, 0x35}, kDarkDigitInk},
                    InkCase{"Green", {0x43, 0xA0, 0x47}, kLightDigitInk},
                    InkCase{"Blue", {0x1E, 0x88, 0xE5}, kLightDigitInk},
                    InkCase{"Purple", {0x8E, 0x24, 0xAA}, kLightDigitInk},
                    InkCase{"Black", {0, 0, 0}, kLightDigitInk},
                    InkCase{"White", {0xFF, 0xFF, 0xFF}, kDarkDigitInk},
                    // Chosen in the colour dialog: light grey and cyan read dark.
                    InkCase{"Silver", {0xC0, 0xC0, 0xC0}, kDarkDigitInk},
                    InkCase{"Cyan", {0x00, 0xFF, 0xFF}, kDarkDigitInk},
                    InkCase{"MidGrey", {0x80, 0x80, 0x80}, kLightDigitInk}),
    [](const testing::TestParamInfo<InkCase>& info) { return info.param.name; });

}  // namespace
