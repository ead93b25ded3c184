#pragma once

// A part of a picture as a picture of its own.

#include <optional>

#include "image/bmp_reader.h"
#include "image/image_bytes.h"
#include "image/rect.h"

// The pixels of `picture` inside `area` (which must lie inside it and hold at
// least one pixel) as a 24-bit BMP of the area's size; nothing when the memory
// cannot be had.
std::optional<ImageBytes> croppedBmp24(const Bmp24View& picture, Rect area);
