/*
 * Lays a colour over screen pixels in integer arithmetic, either one channel at a time or by rows,
 * where red and blue share one multiplication; both ways round alike. The row functions build a
 * RowBlend from the colour and alpha, then apply it to each pixel. Nothing is kept between calls,
 * and alpha must lie within 0 to 255, or a lane would spill into its neighbour.
 */
#include "platform/overlay_blend.h"

std::uint8_t blendChannel(std::uint8_t top, std::uint8_t beneath, int alpha) {
    // The 127 turns the truncating division into rounding: alpha 100 with 200 over 50 sums to
    // 27750, or 108.8 times 255, and 27877 / 255 gives 109.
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

namespace {

// Red and blue, or green alone, in 16-bit lanes: (a·top + (255−a)·beneath +
// 127) / 255, each lane below 65536, and x / 255 == (x + 1 + (x >> 8)) >> 8
// for every such x.
constexpr std::uint32_t kRedBlue = 0x00FF00FF;
constexpr std::uint32_t kGreen = 0x0000FF00;

struct RowBlend {
    std::uint32_t below;
    std::uint32_t addRedBlue;
    std::uint32_t addGreen;
    // The top colour's share and the rounding term do not depend on the pixel beneath, so they are
    // worked out once for the row.
    RowBlend(std::uint32_t top, int alpha)
        : below(static_cast<std::uint32_t>(255 - alpha)),
          addRedBlue(static_cast<std::uint32_t>(alpha) * (top & kRedBlue) + 127 * 0x00010001u),
          addGreen(static_cast<std::uint32_t>(alpha) * ((top & kGreen) >> 8) + 127) {}
    static std::uint32_t divide(std::uint32_t x) {
        // The inner mask drops the red bits shifted into blue's lane. The largest lane, 255 * 255
        // + 127 = 65152, grows to 65152 + 1 + 254 = 65407, so blue never carries into red.
        return ((x + 0x00010001u + ((x >> 8) & kRedBlue)) >> 8) & kRedBlue;
    }
    std::uint32_t operator()(std::uint32_t p) const {
        std::uint32_t redBlue = divide(below * (p & kRedBlue) + addRedBlue);
        std::uint32_t green = divide(below * ((p & kGreen) >> 8) + addGreen);
        return redBlue | green << 8;
    }
};

}  // namespace

void blendRow(const std::uint32_t* beneath, std::uint32_t top, int alpha, std::uint32_t* out,
              std::size_t count) {
    const RowBlend blend(top, alpha);
    for (std::size_t i = 0; i < count; ++i) out[i] = blend(beneath[i]);
}

void composeOverScreen(const std::uint32_t* canvas, const std::uint32_t* screen, int alpha,
                       std::uint32_t* out, std::size_t count) {
    const RowBlend overBlack(0x000000, alpha), overWhite(0xFFFFFF, alpha);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t p = screen[i];
        // Both blends have a zero top byte, so the output's is zero whatever the canvas holds
        // there.
        out[i] = (overBlack(p) & ~canvas[i]) | (overWhite(p) & canvas[i]);
    }
}
