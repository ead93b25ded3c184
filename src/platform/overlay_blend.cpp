#include "platform/overlay_blend.h"

std::uint8_t blendChannel(std::uint8_t top, std::uint8_t beneath, int alpha) {
    return static_cast<std::uint8_t>((alpha * top + (255 - alpha) * beneath + 127) / 255);
}

std::uint32_t blendPixel(std::uint32_t top, std::uint32_t beneath, int alpha) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        auto channel = [shift](std::uint32_t pixel) {
            return static_cast<std::uint8_t>(pixel >> shift);
        };
        out |= static_cast<std::uint32_t>(blendChannel(channel(top), channel(beneath), alpha))
               << shift;
    }
    return out;
}

bool drawsTranslucencyItself(const SystemKind& kind) {
    return kind.wine;
}

void composeOverScreen(const std::uint32_t* canvas, const std::uint32_t* overBlack,
                       const std::uint32_t* overWhite, std::uint32_t* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        out[i] = (overBlack[i] & ~canvas[i]) | (overWhite[i] & canvas[i]);
}
