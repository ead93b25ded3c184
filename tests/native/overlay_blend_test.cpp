// The blend an opaque overlay draws over its copy of the screen: the look of a
// window at alpha 50, worked out by hand from (a·top + (255−a)·beneath + 127) / 255.

#include "platform/overlay_blend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct BlendCase {
    std::uint8_t top;
    std::uint8_t beneath;
    std::uint8_t expected;
};

TEST(OverlayBlend, ChannelsAtAlpha50RoundToTheNearest) {
    const BlendCase cases[] = {
        {0, 0, 0}, {0, 255, 205}, {255, 0, 50},    {255, 255, 255}, {0, 200, 161},  {255, 200, 211},
        {0, 1, 1}, {0, 3, 2},     {255, 128, 153}, {0, 128, 103},   {255, 90, 122}, {0, 90, 72},
    };
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.top) << " over " << int(c.beneath));
        EXPECT_EQ(blendChannel(c.top, c.beneath, 50), c.expected);
    }
}

TEST(OverlayBlend, APixelIsBlendedChannelByChannel) {
    EXPECT_EQ(blendPixel(0x000000, 0xC80080, 50), 0xA10067u);
    EXPECT_EQ(blendPixel(0xFFFFFF, 0xC80080, 50), 0xD33299u);
}

// A canvas of black, white and a crossing of both picks, pixel by pixel.
TEST(OverlayBlend, TheCanvasPicksBetweenTheScreenOverBlackAndOverWhite) {
    const std::vector<std::uint32_t> canvas = {0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF};
    const std::vector<std::uint32_t> overBlack = {0x101112, 0x202122, 0x303132, 0x404142};
    const std::vector<std::uint32_t> overWhite = {0xA1A2A3, 0xB1B2B3, 0xC1C2C3, 0xD1D2D3};
    std::vector<std::uint32_t> out(canvas.size());
    composeOverScreen(canvas.data(), overBlack.data(), overWhite.data(), out.data(), out.size());
    EXPECT_EQ(out, (std::vector<std::uint32_t>{0x101112, 0xB1B2B3, 0x303132, 0xD1D2D3}));
}

}  // namespace
