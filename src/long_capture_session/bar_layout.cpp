/*
 * Works out the capture bar's text and place from its arguments alone, keeping no state.
 * barPosition slides the bar into the work area along one axis, then takes the first side of the
 * region where the other axis fits too.
 */
#include "long_capture_session/bar_layout.h"

#include <algorithm>

#include "image/picture_size_rule.h"
#include "long_capture/stitcher.h"
#include "texts/program_texts.h"

std::wstring groupedDigits(std::int64_t value) {
    std::wstring digits = std::to_wstring(value < 0 ? -value : value);
    std::wstring grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Looks at the digits still to come: 1234567 gets a comma before the 2, with six left, and
        // before the 5, with three.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += L',';
        grouped += digits[i];
    }
    return value < 0 ? L"-" + grouped : grouped;
}

std::int32_t stitchedHeightLimit(std::int32_t width) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(
        {kMaxStitchedHeight, kLargestPictureSide, kLargestPicturePixels / std::max(1, width)}));
}

std::wstring stitchedText(std::int32_t height) {
    return texts::kStitchedPrefix + groupedDigits(height) + texts::kStitchedSuffix;
}

namespace {

// Slides `start` so that [start, start + length) lies within [low, high).
int clampSpan(int start, int length, int low, int high) {
    // `low` wins when the length is too great: 440 in [0, 400) starts at 0, and fits() then turns
    // it down.
    return std::max(low, std::min(start, high - length));
}

bool fits(const ScreenPoint& corner, Size bar, const Rect& area) {
    return corner.x >= area.left && corner.y >= area.top && corner.x + bar.width <= area.right &&
           corner.y + bar.height <= area.bottom;
}

}  // namespace

ScreenPoint barPosition(const Rect& region, Size bar, const Rect& workArea, int gap) {
    const int alongX =
        clampSpan(region.right - bar.width, bar.width, workArea.left, workArea.right);
    const int alongY = clampSpan(region.top, bar.height, workArea.top, workArea.bottom);
    const ScreenPoint tries[] = {
        {alongX, region.bottom + gap},
        {alongX, region.top - gap - bar.height},
        {region.right + gap, alongY},
        {region.left - gap - bar.width, alongY},
    };
    for (const ScreenPoint& corner : tries)
        if (fits(corner, bar, workArea)) return corner;
    // A bar larger than the region starts at the region's left or top edge and runs past the
    // opposite one.
    return {std::max(region.left, region.right - gap - bar.width),
            std::max(region.top, region.bottom - gap - bar.height)};
}
