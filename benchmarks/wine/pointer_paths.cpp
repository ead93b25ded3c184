/*
 * Samples sine curves at i / count, one position per move, and clamps the rounded points to the
 * screen. dragPath offsets its curve by dragAnchor, so the press and the moves after it agree.
 */
#include "pointer_paths.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTau = 6.283185307179586;

// Both sizes must be at least 1, as std::clamp needs its lower bound not above its upper one.
PointerPosition clamped(double x, double y, int width, int height) {
    return {std::clamp(static_cast<int>(std::lround(x)), 0, width - 1),
            std::clamp(static_cast<int>(std::lround(y)), 0, height - 1)};
}

}  // namespace

std::vector<PointerPosition> idlePath(int width, int height, int count) {
    std::vector<PointerPosition> path;
    path.reserve(count);
    for (int i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / count;
        // At a width of 1920, x swings between 96 and 1824.
        double x = width * (0.5 + 0.45 * std::sin(kTau * 3 * t));
        double y = height * (0.5 + 0.45 * std::sin(kTau * 2 * t + 0.7));
        path.push_back(clamped(x, y, width, height));
    }
    return path;
}

PointerPosition dragAnchor(int width, int height) {
    return {width / 4, height / 4};
}

std::vector<PointerPosition> dragPath(int width, int height, int count) {
    std::vector<PointerPosition> path;
    path.reserve(count);
    PointerPosition anchor = dragAnchor(width, height);
    for (int i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / count;
        // At a width of 1920 the anchor is 480 and x stays between 1325 and 1555.
        double x = anchor.x + width * (0.5 + 0.06 * std::sin(kTau * 7 * t));
        double y = anchor.y + height * (0.5 + 0.06 * std::sin(kTau * 5 * t + 1.0));
        path.push_back(clamped(x, y, width, height));
    }
    return path;
}
