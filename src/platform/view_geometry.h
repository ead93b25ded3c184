#pragma once

// Where the editor's view shows its picture, in the view's client pixels: the
// zoom steps and the zoom that fits, the scroll bars a zoomed picture needs and
// the scroll's range, and where a picture point lands on the client and back.
// The mark view gives it the sizes the system reports.

#include "image/rect.h"

// A point on the view's client, signed: the pointer may lie outside it.
struct ViewPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const ViewPoint&, const ViewPoint&) = default;
};

inline constexpr double kViewZoomSteps[] = {0.10, 0.15, 0.20, 0.25, 0.33, 0.50, 0.67, 0.75, 0.90,
                                            1.00, 1.25, 1.50, 2.00, 3.00, 4.00, 5.00, 6.00, 8.00};
inline constexpr double kMinViewZoom = 0.10;
inline constexpr double kMaxViewZoom = 8.00;

// The next step of the zoom list above or below `zoom`, or `zoom` at the end.
double nextZoomStep(double zoom, bool larger);

// The zoom at which `picture` fits the view's whole `window`, since the scroll
// bars shown now go once it fits; within the limits, 1 without a picture.
double fitZoom(Size picture, Size window);

Size zoomedSize(Size picture, double zoom);

// A scroll bar is needed when the zoomed picture is larger than the view's
// `window` without it, or than what the other bar leaves; the bars the view
// shows now do not count. The client left, with `bars` the vertical bar's
// width and the horizontal bar's height.
Size clientWithNeededBars(Size window, Size zoomed, Size bars);

// The scroll position inside its range: from 0 to what of the zoomed picture
// the page leaves over.
ViewPoint clampedScroll(ViewPoint scroll, Size zoomed, Size page);

// Where the zoomed picture's top-left corner lies on the client: a picture
// smaller than the view sits in its middle, a larger one is scrolled.
ViewPoint pictureOrigin(Size client, Size zoomed, ViewPoint scroll);

// The scroll after a zoom from `from` to `to` that keeps the picture point
// under `client` under it.
ViewPoint scrollKeeping(ViewPoint client, ViewPoint origin, double from, double to);

// Where the corner of picture point (x, y) lies on the client.
ViewPoint clientPointOf(double x, double y, ViewPoint origin, double zoom);
// The picture pixel under a client point.
ViewPoint picturePixelAt(ViewPoint client, ViewPoint origin, double zoom);

// A picture rectangle on the client and a client rectangle in the picture,
// each a pixel larger all round than the rounding could reach.
Rect clientRectOf(const Rect& picture, ViewPoint origin, double zoom);
Rect pictureRectOf(const Rect& client, ViewPoint origin, double zoom);
