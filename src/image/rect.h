#pragma once

#include <algorithm>
#include <cstdint>

// A rectangle in pixels; right and bottom are exclusive where a region is meant.
struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    bool empty() const { return right <= left || bottom <= top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

inline Rect intersect(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// The rectangle a drag covers, the rule of the overlay's selection, which the
// editor's crop follows: between the press and the release point, either way
// round, its points taken as pixel corners, so that a drag right and down
// holds the pixel pressed and not the one released on. Empty for a drag
// along one row or column.
inline Rect draggedRect(int pressX, int pressY, int releaseX, int releaseY) {
    return {std::min(pressX, releaseX), std::min(pressY, releaseY), std::max(pressX, releaseX),
            std::max(pressY, releaseY)};
}

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// A point in the screen's physical pixels.
struct ScreenPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};
