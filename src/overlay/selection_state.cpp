#include "overlay/selection_state.h"

#include <string>

namespace {

void zeroSelectionRects() {
    rectFromTopLeft = Rect{};
    rectFromBottomRight = Rect{};
    rectFromTopRight = Rect{};
    rectFromBottomLeft = Rect{};
}

}  // namespace

void initSelectionState() {
    zeroSelectionRects();
}

void releaseSelectionState() {
    // clear() keeps the capacity; swapping with an empty string frees it.
    std::wstring().swap(selectionState);
    zeroSelectionRects();
}
