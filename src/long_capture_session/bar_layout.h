#pragma once

// Where the long capture's bar goes and what it says (pure).

#include <cstdint>
#include <string>

#include "image/rect.h"

// "1,234": thousands grouped with commas, as the bar shows a height.
std::wstring groupedDigits(std::int64_t value);

// How tall the stitched picture of a region this wide may grow: the reader's
// limit, or less for a region so wide that the picture would not pass the one
// size rule of every picture the program takes in.
std::int32_t stitchedHeightLimit(std::int32_t width);

// "已拼接 1,234 像素".
std::wstring stitchedText(std::int32_t height);

// The bar's top-left corner: below the region, else above it, else to its
// right, else to its left, `gap` pixels away and inside `workArea` (the
// region's display's); on a region that leaves no room around it, inside the
// region's bottom-right corner.
ScreenPoint barPosition(const Rect& region, Size bar, const Rect& workArea, int gap);
