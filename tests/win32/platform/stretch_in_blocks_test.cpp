// A part of an enlarged picture stretched in blocks must hold exactly the
// pixels of the same part of the whole picture stretched at once.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/win32/controls/dib_surface.h"
#include "platform/win32/drawing/stretch_in_blocks.h"

namespace {

using win32::DibSurface;

// No source pixel can have this value: distinctPicture leaves the third byte 0, and here it is
// 0x12.
constexpr std::uint32_t kUntouched = 0x00123456;

// Every pixel a colour of its own, so that a pixel taken from a neighbour shows.
DibSurface distinctPicture(SIZE size) {
    DibSurface picture;
    EXPECT_TRUE(win32::makeDibSurface(size, picture));
    // The column goes into the second byte and the row into the lowest, each times 4: x = 3, y = 2
    // gives 0x0C08. Colours stay distinct as long as both sides are at most 64.
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
            picture.pixels[y * size.cx + x] = static_cast<std::uint32_t>(x * 4 << 8 | y * 4);
    return picture;
}

DibSurface filled(SIZE size) {
    DibSurface surface;
    EXPECT_TRUE(win32::makeDibSurface(size, surface));
    for (int i = 0; i < size.cx * size.cy; ++i) surface.pixels[i] = kUntouched;
    return surface;
}

struct Case {
    SIZE picture;
    int percent;
};

TEST(StretchInBlocks, APartHoldsThePixelsOfTheWholeStretch) {
    const Case cases[] = {{{40, 30}, 110}, {{40, 30}, 150}, {{37, 23}, 130}, {{40, 30}, 200},
                          {{33, 21}, 270}, {{19, 17}, 500}, {{40, 30}, 100}};
    // A corner, an inner part, a single pixel, and a box that runs past the right and bottom edges
    // of every size tested.
    const RECT boxes[] = {{0, 0, 5, 5}, {7, 3, 29, 18}, {13, 11, 14, 12}, {20, 9, 1000, 1000}};
    for (const Case& c : cases) {
        // Adding 50 rounds to the nearest pixel: 37 x 23 at 130 % is 48.1 x 29.9 and becomes 48 x
        // 30, where plain division would give 29 rows.
        SIZE shown{(c.picture.cx * c.percent + 50) / 100, (c.picture.cy * c.percent + 50) / 100};
        DibSurface picture = distinctPicture(c.picture);
        DibSurface whole = filled(shown);
        ::SetStretchBltMode(whole.dc.get(), COLORONCOLOR);
        // COLORONCOLOR takes source pixels without blending them, so the reference holds only
        // colours of the picture and can be compared exactly.
        ASSERT_TRUE(::StretchBlt(whole.dc.get(), 0, 0, shown.cx, shown.cy, picture.dc.get(), 0, 0,
                                 c.picture.cx, c.picture.cy, SRCCOPY));
        for (const RECT& box : boxes) {
            DibSurface part = filled(shown);
            // The device context keeps its own copy of the region, so the handle can be deleted at
            // once. The clip confines drawing to the box, and the pixels outside must keep their
            // fill.
            HRGN clip = ::CreateRectRgn(box.left, box.top, box.right, box.bottom);
            ::SelectClipRgn(part.dc.get(), clip);
            ::DeleteObject(clip);
            // GDI may hold drawing back in a batch, so it is flushed after this call and before
            // the pixels are read straight from memory.
            ASSERT_TRUE(
                win32::stretchInBlocks(part.dc.get(), box, shown, picture.dc.get(), c.picture));
            ::GdiFlush();
            int wrong = 0;
            for (int y = 0; y < shown.cy; ++y)
                for (int x = 0; x < shown.cx; ++x) {
                    bool inBox = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
                    std::uint32_t expected = inBox ? whole.pixels[y * shown.cx + x] : kUntouched;
                    // The top byte is no part of the colour, so it is masked out on both sides.
                    wrong += (part.pixels[y * shown.cx + x] & 0xFFFFFF) != (expected & 0xFFFFFF);
                }
            EXPECT_EQ(wrong, 0) << c.picture.cx << "x" << c.picture.cy << " at " << c.percent
                                << " %, box " << box.left << "," << box.top << "-" << box.right
                                << "," << box.bottom;
        }
    }
}

}  // namespace
