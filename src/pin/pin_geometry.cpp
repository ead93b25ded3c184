/*
 * Computes pin sizes and positions without touching a window or keeping state. Zoom is a
 * percentage of the picture's own size, and each resize starts from that size, so rounding errors
 * do not build up over repeated zooms. Rectangles exclude their right and bottom edges, so width
 * is right minus left. The callers add the border themselves, except in largestZoomWithin, which
 * allows for it.
 */
#include "pin/pin_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

int steppedWithin(int value, int steps, int step, int low, int high) {
    // Values off the step grid (none arise here) land back on it.
    int snapped = (value + step / 2) / step * step;
    // The clamp comes last, so a fast wheel turn stops at the limit: 490 and three steps of 10
    // make 520, held to 500.
    return std::clamp(snapped + steps * step, low, high);
}

int scaled(int length, int zoomPercent) {
    // 64 bits, because a length times 500 can overflow an int. Adding 50 rounds to nearest: 5
    // pixels at 10 % give 1, while 3 give 0 and are raised to 1.
    auto product = static_cast<std::int64_t>(length) * zoomPercent;
    return std::max(1, static_cast<int>((product + 50) / 100));
}

std::int64_t area(const Rect& r) {
    // Needed for more than empty rectangles: two negative sides would multiply to a positive area.
    if (r.right <= r.left || r.bottom <= r.top) return 0;
    return static_cast<std::int64_t>(r.right - r.left) * (r.bottom - r.top);
}

// Rectangles that do not meet give an inverted result, which area() counts as 0.
Rect intersection(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// Displays do not overlap, so the region lies on them when the parts of it on
// each add up to the whole.
bool liesOn(const Rect& region, std::span<const Rect> displays) {
    std::int64_t covered = 0;
    for (const Rect& display : displays) covered += area(intersection(region, display));
    return area(region) > 0 && covered == area(region);
}

// Rounded to the nearest pixel, halves away from zero, so that left and right
// of the pointer move alike.
int rounded(double value) {
    return static_cast<int>(std::lround(value));
}

}  // namespace

int zoomAfterSteps(int zoomPercent, int steps, int largestZoom) {
    int zoom = steppedWithin(zoomPercent, steps, kPinZoomStep, kPinMinZoom, kPinMaxZoom);
    // Only growth is capped. With a largest zoom of 120, a pin at 150 stays at 150 on a step up,
    // rather than jumping down, and goes to 140 on a step down.
    return zoom > zoomPercent ? std::max(zoomPercent, std::min(zoom, largestZoom)) : zoom;
}

int opacityAfterSteps(int opacityPercent, int steps) {
    return steppedWithin(opacityPercent, steps, kPinOpacityStep, kPinMinOpacity, kPinMaxOpacity);
}

Size zoomedSize(Size picture, int zoomPercent) {
    return {scaled(picture.width, zoomPercent), scaled(picture.height, zoomPercent)};
}

int largestZoomWithin(Size picture, Size limit, int border) {
    // Size never shrinks as zoom rises, so the first fit on the way down is the largest. The
    // smallest zoom is returned untested.
    for (int zoom = kPinMaxZoom; zoom > kPinMinZoom; zoom -= kPinZoomStep) {
        Size size = zoomedSize(picture, zoom);
        if (size.width + 2 * border <= limit.width && size.height + 2 * border <= limit.height)
            return zoom;
    }
    return kPinMinZoom;
}

Rect zoomedAround(const Rect& shown, Size picture, int zoomPercent, ScreenPoint pointer) {
    Size size = zoomedSize(picture, zoomPercent);
    // At least 1, since both lengths are divided by below.
    int shownWidth = std::max(1, shown.right - shown.left);
    int shownHeight = std::max(1, shown.bottom - shown.top);
    // The pointer's place as a fraction of the picture, the same before and after.
    double fx = static_cast<double>(pointer.x - shown.left) / shownWidth;
    double fy = static_cast<double>(pointer.y - shown.top) / shownHeight;
    // With the picture's left at 100, width 200 and the pointer at 150, the fraction is 0.25; at
    // width 400 the new left is 150 - 100 = 50.
    int left = pointer.x - rounded(fx * size.width);
    int top = pointer.y - rounded(fy * size.height);
    return {left, top, left + size.width, top + size.height};
}

Rect pinPlacement(Size picture, const std::optional<Rect>& capturedRegion,
                  std::span<const Rect> displays, const Rect& home) {
    if (capturedRegion) {
        const Rect& r = *capturedRegion;
        // pinPicture passes the size after its opening zoom, so a picture opened below 100 % no
        // longer matches its region and is centred instead.
        bool sameSize = r.right - r.left == picture.width && r.bottom - r.top == picture.height;
        if (sameSize && liesOn(r, displays)) return r;
    }
    // A picture larger than the display gets a negative offset and overhangs on both sides.
    int left = home.left + (home.right - home.left - picture.width) / 2;
    int top = home.top + (home.bottom - home.top - picture.height) / 2;
    return {left, top, left + picture.width, top + picture.height};
}

Rect centredInside(Size picture, ScreenPoint pointer, const Rect& workArea) {
    auto place = [](int centre, int size, int low, int high) {
        // The low edge is applied last so that it wins when both cannot hold: a size of 1000 in 0
        // to 800 gives at most -200, raised to 0.
        return std::max(low, std::min(centre - size / 2, high - size));
    };
    int left = place(pointer.x, picture.width, workArea.left, workArea.right);
    int top = place(pointer.y, picture.height, workArea.top, workArea.bottom);
    return {left, top, left + picture.width, top + picture.height};
}
