#include "overlay/selection_tracker.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "app/global_state.h"

namespace {

// wchar_t is signed on some targets; code units compare as unsigned values.
std::uint32_t codeUnit(wchar_t c) {
    return static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<wchar_t>>(c));
}

}  // namespace

int compareText(std::wstring_view a, std::wstring_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const std::uint32_t left = codeUnit(a[i]);
        const std::uint32_t right = codeUnit(b[i]);
        if (left != right) return left < right ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool isSelecting() {
    return compareText(selectionState, kSelectingState) == 0;
}

namespace {

// The moving corner of every candidate rectangle follows the cursor.
void moveFreeCorners(int x, int y) {
    rectFromTopLeft.right = x;
    rectFromTopLeft.bottom = y;
    rectFromBottomRight.left = x;
    rectFromBottomRight.top = y;
    rectFromTopRight.left = x;
    rectFromTopRight.bottom = y;
    rectFromBottomLeft.right = x;
    rectFromBottomLeft.top = y;
}

void anchorCorners(int x, int y) {
    rectFromTopLeft.left = x;
    rectFromTopLeft.top = y;
    rectFromBottomRight.right = x;
    rectFromBottomRight.bottom = y;
    rectFromTopRight.right = x;
    rectFromTopRight.top = y;
    rectFromBottomLeft.left = x;
    rectFromBottomLeft.bottom = y;
}

}  // namespace

void beginSelection(int x, int y) {
    selectionState = kSelectingState;
    anchorCorners(x, y);
    // Collapsing the free corners onto the anchor means a click without a drag
    // selects nothing instead of a rectangle left over from earlier.
    moveFreeCorners(x, y);
}

bool updateSelection(int x, int y) {
    if (!isSelecting()) return false;
    moveFreeCorners(x, y);
    return true;
}

std::optional<Rect> chooseSelection() {
    const Rect& topLeft = rectFromTopLeft;
    const Rect& topRight = rectFromTopRight;
    // The top-left and top-right rectangles carry the whole drag; their
    // mirror images decide the other two directions.
    if (topLeft.left < topLeft.right && topLeft.top < topLeft.bottom) return rectFromTopLeft;
    if (topLeft.right < topLeft.left && topLeft.bottom < topLeft.top) return rectFromBottomRight;
    if (topRight.left < topRight.right && topRight.top < topRight.bottom) return rectFromTopRight;
    if (topRight.right < topRight.left && topRight.bottom < topRight.top) {
        return rectFromBottomLeft;
    }
    return std::nullopt;
}

void resetSelection() {
    selectionState.clear();
    // All four, so a release without a press cannot capture an old drag.
    rectFromTopLeft = Rect{};
    rectFromBottomRight = Rect{};
    rectFromTopRight = Rect{};
    rectFromBottomLeft = Rect{};
}
