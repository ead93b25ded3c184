/*
 * Converts between picture pixels and the client area of a scrolled, zoomed view. The usual order
 * is to pick a zoom, take the zoomed size, find the client area left by the scroll bars, clamp the
 * scroll to it and derive the picture's origin, which the point and rectangle conversions then
 * take. Nothing is stored here, so a caller must pass an origin and a zoom that belong together.
 */
#include "platform/view_geometry.h"

#include <algorithm>
#include <cmath>
#include <iterator>

// The first match is the nearest step only while kViewZoomSteps ascends. The tolerance makes a
// zoom that is a rounding error off a step count as on it; past the last step the zoom comes back
// unchanged.
double nextZoomStep(double zoom, bool larger) {
    if (larger) {
        for (double step : kViewZoomSteps)
            if (step > zoom + 1e-6) return step;
    } else {
        for (auto step = std::rbegin(kViewZoomSteps); step != std::rend(kViewZoomSteps); ++step)
            if (*step < zoom - 1e-6) return *step;
    }
    return zoom;
}

double fitZoom(Size picture, Size window) {
    if (picture.width <= 0 || picture.height <= 0) return 1.0;
    const double fit = std::min(static_cast<double>(window.width) / picture.width,
                                static_cast<double>(window.height) / picture.height);
    return std::clamp(fit, kMinViewZoom, kMaxViewZoom);
}

Size zoomedSize(Size picture, double zoom) {
    return {static_cast<int>(std::lround(picture.width * zoom)),
            static_cast<int>(std::lround(picture.height * zoom))};
}

// One bar can force the other: with a window of 100 by 100, bars of 10 and a zoomed picture of 95
// by 120, the vertical bar leaves 90 across, so the horizontal one is needed too and the client is
// 90 by 90.
Size clientWithNeededBars(Size window, Size zoomed, Size bars) {
    Size client = window;
    const int verticalBar = bars.width;
    const int horizontalBar = bars.height;
    bool across = zoomed.width > client.width, down = zoomed.height > client.height;
    for (int round = 0; round < 2; ++round) {
        down = down || (across && zoomed.height > client.height - horizontalBar);
        across = across || (down && zoomed.width > client.width - verticalBar);
    }
    if (down) client.width -= verticalBar;
    if (across) client.height -= horizontalBar;
    return {std::max(client.width, 0), std::max(client.height, 0)};
}

// The inner max keeps the upper bound from falling below 0, which clamp does not allow, when the
// picture is smaller than the page.
ViewPoint clampedScroll(ViewPoint scroll, Size zoomed, Size page) {
    return {std::clamp(scroll.x, 0, std::max(0, zoomed.width - page.width)),
            std::clamp(scroll.y, 0, std::max(0, zoomed.height - page.height))};
}

ViewPoint pictureOrigin(Size client, Size zoomed, ViewPoint scroll) {
    return {zoomed.width <= client.width ? (client.width - zoomed.width) / 2 : -scroll.x,
            zoomed.height <= client.height ? (client.height - zoomed.height) / 2 : -scroll.y};
}

// Client x 100 with origin -200 is picture x 300 at zoom 1; at zoom 2 the scroll becomes 600 - 100
// = 500. The result is not limited to the scroll range.
ViewPoint scrollKeeping(ViewPoint client, ViewPoint origin, double from, double to) {
    const double imageX = (client.x - origin.x) / from;
    const double imageY = (client.y - origin.y) / from;
    return {static_cast<int>(std::lround(imageX * to - client.x)),
            static_cast<int>(std::lround(imageY * to - client.y))};
}

ViewPoint clientPointOf(double x, double y, ViewPoint origin, double zoom) {
    return {origin.x + static_cast<int>(std::lround(x * zoom)),
            origin.y + static_cast<int>(std::lround(y * zoom))};
}

// Floor, not truncation: at zoom 2, one pixel left of the origin gives -1 instead of picture pixel
// 0.
ViewPoint picturePixelAt(ViewPoint client, ViewPoint origin, double zoom) {
    return {static_cast<int>(std::floor((client.x - origin.x) / zoom)),
            static_cast<int>(std::floor((client.y - origin.y) / zoom))};
}

// Rounded outwards and widened by one pixel: at zoom 1.5 and origin 0, left 3 and right 5 become 3
// and 9.
Rect clientRectOf(const Rect& r, ViewPoint o, double zoom) {
    return {static_cast<int>(std::floor(o.x + r.left * zoom)) - 1,
            static_cast<int>(std::floor(o.y + r.top * zoom)) - 1,
            static_cast<int>(std::ceil(o.x + r.right * zoom)) + 1,
            static_cast<int>(std::ceil(o.y + r.bottom * zoom)) + 1};
}

// The result can reach outside the picture, so it needs clipping before pixels are read by it.
Rect pictureRectOf(const Rect& r, ViewPoint o, double zoom) {
    return {static_cast<int>(std::floor((r.left - o.x) / zoom)) - 1,
            static_cast<int>(std::floor((r.top - o.y) / zoom)) - 1,
            static_cast<int>(std::ceil((r.right - o.x) / zoom)) + 1,
            static_cast<int>(std::ceil((r.bottom - o.y) / zoom)) + 1};
}
