#pragma once

#include <cstddef>
#include <cstdint>

#include "image/bmp_reader.h"
#include "platform/recognition_bands.h"

// The pixels a recognizer is given for one band of a plan: the picture with
// its edge pixels repeated into the padding, enlarged by the plan's scale
// (bilinear, pixel centres on pixel centres, edges clamped), as opaque
// blue-green-red-alpha rows, top first.

struct BandPixelsSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

BandPixelsSize bandPixelsSize(const RecognitionPlan& plan, std::size_t band);

// Writes the band into `rows`, `stride` bytes apart; the caller gives room for
// bandPixelsSize(plan, band). `picture` is the one the plan was made for.
void writeBandPixels(const Bmp24View& picture, const RecognitionPlan& plan, std::size_t band,
                     std::uint8_t* rows, std::size_t stride);
