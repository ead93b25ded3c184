/*
 * Turns one band of a plan into the enlarged four-byte pixels a recognizer reads, taken from a
 * bottom-up 24-bit picture. The caller makes room by bandPixelsSize, and writeBandPixels sizes its
 * loops with the same function, so the two agree. Sample positions for both axes are worked out
 * first; the pixel loop then looks them up and mixes four source pixels into each output pixel.
 */
#include "platform/recognition_pixels.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Rounding down keeps a scaled length within the limit the plan's scale was chosen for.
std::int32_t scaled(std::int32_t length, double scale) {
    return std::max<std::int32_t>(1, static_cast<std::int32_t>(std::floor(length * scale)));
}

// Where an enlarged pixel samples its source: the two source pixels and the
// second one's weight, in 256ths.
struct Tap {
    std::int32_t first;
    std::int32_t second;
    std::uint32_t weight;
};

// Half a pixel is added before scaling and taken off after it, so centres line up: at scale 2 and
// offset 0, output pixels 0, 1 and 2 sample at 0 (clamped from -0.25), 0.25 and 0.75, with weights
// 0, 64 and 192.
std::vector<Tap> taps(std::int32_t count, double scale, double offset, std::int32_t sourceLength) {
    std::vector<Tap> made(count);
    for (std::int32_t i = 0; i < count; ++i) {
        const double at = std::clamp(offset + (i + 0.5) / scale - 0.5, 0.0,
                                     static_cast<double>(sourceLength - 1));
        const auto first = static_cast<std::int32_t>(std::floor(at));
        const std::int32_t second = std::min(first + 1, sourceLength - 1);
        made[i] = {first, second, static_cast<std::uint32_t>(std::lround((at - first) * 256))};
        if (made[i].weight == 256) made[i] = {second, second, 0};
    }
    return made;
}

// Rounded once, at the end.
std::uint8_t mixed(std::uint32_t topLeft, std::uint32_t topRight, std::uint32_t bottomLeft,
                   std::uint32_t bottomRight, std::uint32_t across, std::uint32_t down) {
    // The two weightings multiply to 65536, so 32768 is the rounding half, and the largest sum,
    // 255 * 65536 + 32768, fits 32 bits.
    const std::uint32_t top = topLeft * (256 - across) + topRight * across;
    const std::uint32_t bottom = bottomLeft * (256 - across) + bottomRight * across;
    return static_cast<std::uint8_t>((top * (256 - down) + bottom * down + 32768) >> 16);
}

}  // namespace

BandPixelsSize bandPixelsSize(const RecognitionPlan& plan, std::size_t band) {
    const RowSpan& rows = plan.bands[band];
    return {scaled(plan.width, plan.scale), scaled(rows.bottom - rows.top, plan.scale)};
}

void writeBandPixels(const Bmp24View& picture, const RecognitionPlan& plan, std::size_t band,
                     std::uint8_t* rows, std::size_t stride) {
    const BandPixelsSize size = bandPixelsSize(plan, band);
    const std::vector<Tap> across = taps(size.width, plan.scale, 0, plan.width);
    // Clamped to the padded picture, not to the band, so a band's edge rows can blend with the
    // rows just beyond it.
    const std::vector<Tap> down = taps(size.height, plan.scale, plan.bands[band].top, plan.height);
    // A padded pixel is the picture's nearest one.
    auto pictureRow = [&](std::int32_t paddedY) {
        // With a padding of 8, padded rows 0 to 8 all give picture row 0, which lies last in
        // memory.
        const std::int32_t y = std::clamp(paddedY - plan.padding, 0, picture.height - 1);
        return picture.bottomRow +
               picture.stride * static_cast<std::size_t>(picture.height - 1 - y);
    };
    std::vector<std::size_t> column(plan.width);
    for (std::int32_t x = 0; x < plan.width; ++x)
        column[x] =
            3 * static_cast<std::size_t>(std::clamp(x - plan.padding, 0, picture.width - 1));
    for (std::int32_t y = 0; y < size.height; ++y) {
        const std::uint8_t* upper = pictureRow(down[y].first);
        const std::uint8_t* lower = pictureRow(down[y].second);
        std::uint8_t* out = rows + stride * static_cast<std::size_t>(y);
        for (std::int32_t x = 0; x < size.width; ++x, out += 4) {
            const std::size_t left = column[across[x].first], right = column[across[x].second];
            for (int channel = 0; channel < 3; ++channel)
                out[channel] =
                    mixed(upper[left + channel], upper[right + channel], lower[left + channel],
                          lower[right + channel], across[x].weight, down[y].weight);
            out[3] = 255;
        }
    }
}
