/*
 * Weighs the zoom that fits the whole picture against the one that fits its width.
 */
#include "platform/opening_zoom.h"

#include <algorithm>

OpeningZoom openingZoom(Size picture, Size view, int scrollBarWidth) {
    if (picture.width <= 0 || picture.height <= 0 || view.width <= 0 || view.height <= 0) return {};
    const double whole = std::min({1.0, static_cast<double>(view.width) / picture.width,
                                   static_cast<double>(view.height) / picture.height});
    const double width = std::min(
        1.0, static_cast<double>(std::max(1, view.width - scrollBarWidth)) / picture.width);
    // A 1000 × 30000 picture in a 1016 × 800 view with a bar of 16: whole is about 0.027, width
    // 1.0, so it opens at 1.0.
    if (whole < width / 2) return {width, true};
    return {whole, false};
}
