// When GDI+ cannot start, the editor's drawing says so instead of drawing
// nothing: the editor then refuses to open with a message.

#include <gtest/gtest.h>

#include "image/bmp_encoder.h"
#include "platform/runtime.h"
#include "platform/win32/drawing/gdiplus_session.h"

TEST(DrawingUnavailable, NoDrawingAndNoFlattenedPicture) {
    win32::gdiplusFailureForTesting() = true;
    EXPECT_FALSE(drawingAvailable());
    Rgb grid[1] = {};
    ImageBytes picture = encodeBmp24(1, 1, grid);
    EXPECT_TRUE(flattenMarks(picture, {}).empty());
}
