/*
 * Widens the asked box to whole stretch blocks on each axis separately, then copies just those
 * blocks with one StretchBlt. The result may reach a little outside the box, but stays within the
 * shown size.
 */
#include "platform/win32/drawing/stretch_in_blocks.h"

#include <algorithm>
#include <numeric>

namespace win32 {

namespace {

// Along one axis: shown [from, to) widened to whole blocks, and the picture's
// pixels those blocks show.
struct Span {
    int shownFrom, shownTo, pictureFrom, pictureTo;
};

Span blocksOver(int from, int to, int shown, int picture) {
    int common = std::gcd(shown, picture);
    int shownBlock = shown / common, pictureBlock = picture / common;
    // Rounds down here and up below: 150 shown for 100 pixels makes blocks of 3 and 2, so 4 to 10
    // becomes shown 3 to 12 from picture 2 to 8.
    int first = std::max(from, 0) / shownBlock;
    int last = (std::min(to, shown) + shownBlock - 1) / shownBlock;
    return {first * shownBlock, last * shownBlock, first * pictureBlock, last * pictureBlock};
}

}  // namespace

bool stretchInBlocks(HDC dc, const RECT& box, SIZE shown, HDC source, SIZE picture) {
    if (shown.cx <= 0 || shown.cy <= 0 || picture.cx <= 0 || picture.cy <= 0) return false;
    Span x = blocksOver(box.left, box.right, shown.cx, picture.cx);
    Span y = blocksOver(box.top, box.bottom, shown.cy, picture.cy);
    // A box wholly outside the picture has nothing to draw, which counts as success.
    if (x.shownTo <= x.shownFrom || y.shownTo <= y.shownFrom) return true;
    ::SetStretchBltMode(dc, COLORONCOLOR);
    return ::StretchBlt(dc, x.shownFrom, y.shownFrom, x.shownTo - x.shownFrom,
                        y.shownTo - y.shownFrom, source, x.pictureFrom, y.pictureFrom,
                        x.pictureTo - x.pictureFrom, y.pictureTo - y.pictureFrom, SRCCOPY);
}

}  // namespace win32
