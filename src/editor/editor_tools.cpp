/*
 * Works out the mark a drag makes from its press point and the pointer's present place, and where
 * Shift moves the end: onto a 45° direction for lines and arrows, to a square for boxes.
 */
#include "editor/editor_tools.h"

#include <algorithm>
#include <cmath>
#include <numbers>

MarkPoint snappedTo45(MarkPoint from, MarkPoint to) {
    float dx = to.x - from.x, dy = to.y - from.y;
    float length = std::hypot(dx, dy);
    // A drag of no length has no direction to snap.
    if (length == 0) return to;
    constexpr float kStep = std::numbers::pi_v<float> / 4;
    // Dragging by (10, 3) is about 17°, which rounds to 0°: the length of 10.4 then ends at (10,
    // 0).
    float angle = std::round(std::atan2(dy, dx) / kStep) * kStep;
    return {std::round(from.x + length * std::cos(angle)),
            std::round(from.y + length * std::sin(angle))};
}

MarkPoint squaredCorner(MarkPoint from, MarkPoint to) {
    float dx = to.x - from.x, dy = to.y - from.y;
    // The longer side wins and each direction keeps its sign: (10, -4) becomes (10, -10).
    float side = std::max(std::abs(dx), std::abs(dy));
    return {from.x + std::copysign(side, dx), from.y + std::copysign(side, dy)};
}

MarkShape lineOfDrag(MarkPoint press, MarkPoint now, bool shift) {
    return LineMark{press, shift ? snappedTo45(press, now) : now};
}

MarkShape arrowOfDrag(MarkPoint press, MarkPoint now, bool shift) {
    return ArrowMark{press, shift ? snappedTo45(press, now) : now};
}

// A marker follows the pointer until the button is released.
MarkShape stepOfDrag(MarkPoint, MarkPoint now, bool) {
    return StepMark{now};
}
