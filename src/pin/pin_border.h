#pragma once

// The colour of a pin's one-pixel border: one that stands apart from the
// picture's edge, so that a white capture on a white page can still be seen.

#include <span>
#include <vector>

#include "image/bmp_encoder.h"
#include "image/bmp_reader.h"

// The pixels along the picture's four sides.
std::vector<Rgb> edgePixels(const Bmp24View& picture);

// Of a few strong colours, the one the fewest edge pixels come close to.
Rgb borderColorFor(std::span<const Rgb> edge);
