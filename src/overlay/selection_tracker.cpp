#include "overlay/selection_tracker.h"

#include "overlay/selection_state.h"

bool isSelecting() {
    return selectionState == kSelectingState;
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
