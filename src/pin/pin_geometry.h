#pragma once

// Where a pin lies and how large it is: pure arithmetic, in screen pixels.

#include <optional>
#include <span>

#include "image/rect.h"

inline constexpr int kPinZoomStep = 10;  // percent
inline constexpr int kPinMinZoom = 10;
inline constexpr int kPinMaxZoom = 500;
inline constexpr int kPinOpacityStep = 10;  // percent
inline constexpr int kPinMinOpacity = 20;
inline constexpr int kPinMaxOpacity = 100;

// Window surfaces larger than this each way are known to fail.
inline constexpr int kLargestWindowSide = 16384;

// `steps` wheel notches away (positive: larger), held within the limits; it
// never grows past `largestZoom`, though a zoom already above it may shrink.
int zoomAfterSteps(int zoomPercent, int steps, int largestZoom = kPinMaxZoom);
int opacityAfterSteps(int opacityPercent, int steps);

// The picture's size on screen at a zoom, at least one pixel each way.
Size zoomedSize(Size picture, int zoomPercent);

// The largest zoom step at which the picture, `border` pixels added on every
// side, fits in `limit`; the smallest zoom when none does.
int largestZoomWithin(Size picture, Size limit, int border);

// Where the picture lies after a zoom from `shown` (its area on screen now) to
// `zoomPercent`, so that the picture point under `pointer` stays under it.
Rect zoomedAround(const Rect& shown, Size picture, int zoomPercent, ScreenPoint pointer);

// The picture's area on screen at 100 %: the region it was captured from when
// that is known, matches its size and lies wholly on `displays`; otherwise
// centred on `home`, the display of the window it came from.
Rect pinPlacement(Size picture, const std::optional<Rect>& capturedRegion,
                  std::span<const Rect> displays, const Rect& home);

// The picture's area at 100 % centred on `pointer`, moved as little as needed
// to lie inside `workArea`; a picture larger than it keeps its top left corner
// at the area's.
Rect centredInside(Size picture, ScreenPoint pointer, const Rect& workArea);
