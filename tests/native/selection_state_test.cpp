/*
 * Checks that the release at the program's end empties the global picture, selection state and
 * four rectangles. The test fills them first, so that leftovers show.
 */
#include "overlay/selection_state.h"

#include <gtest/gtest.h>

#include "image/bmp_layout.h"
#include "live_heap_bytes.h"
#include "main_window/current_picture.h"

namespace {

// Sixteen different nonzero values, so a single field left uncleared is seen.
void scribbleOverRects() {
    rectFromTopLeft = Rect{1, 2, 3, 4};
    rectFromBottomRight = Rect{5, 6, 7, 8};
    rectFromTopRight = Rect{9, 10, 11, 12};
    rectFromBottomLeft = Rect{13, 14, 15, 16};
}

void expectRectsZero() {
    EXPECT_EQ(rectFromTopLeft, Rect{});
    EXPECT_EQ(rectFromBottomRight, Rect{});
    EXPECT_EQ(rectFromTopRight, Rect{});
    EXPECT_EQ(rectFromBottomLeft, Rect{});
}

void releaseAtEnd() {
    releaseCurrentPicture();
    releaseSelectionState();
}

// Releases after the test too, so these globals do not carry over into the next one.
class ProgramEnd : public testing::Test {
  protected:
    void TearDown() override { releaseAtEnd(); }
};

TEST_F(ProgramEnd, ReleaseEmptiesImageStateAndRectangles) {
    scribbleOverRects();
    selectionState = std::wstring(200, L'x');  // beyond any small-string buffer
    currentPicture.image = ImageBytes::allocate(bmpFileSize(16, 16));
    const std::size_t before = liveHeapBytes();

    // TearDown calls this again, so releasing what is already empty must work as well.
    releaseAtEnd();

    EXPECT_TRUE(currentPicture.image.empty());
    EXPECT_EQ(currentPicture.image.data(), nullptr);
    EXPECT_TRUE(selectionState.empty());
    EXPECT_LE(liveHeapBytes() + 200 * sizeof(wchar_t), before) << "the state's storage is kept";
    expectRectsZero();
}

}  // namespace
