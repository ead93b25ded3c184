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

// The row blend works two channels at once without tables: every value of
// every channel, each beside a different value in the others, against the
// plain formula, beneath black, white and a colour at a few alphas.
TEST(OverlayBlend, ARowIsBlendedAsPixelByPixel) {
    std::vector<std::uint32_t> beneath;
    for (std::uint32_t v = 0; v < 256; ++v)
        beneath.push_back(0xAB000000 | v << 16 | (255 - v) << 8 | ((v * 7) & 0xFF));
    for (std::uint32_t top : {0x000000u, 0xFFFFFFu, 0x3080F0u}) {
        for (int alpha : {0, 1, 50, 128, 254, 255}) {
            SCOPED_TRACE(testing::Message() << std::hex << top << std::dec << " at " << alpha);
            std::vector<std::uint32_t> out(beneath.size());
            blendRow(beneath.data(), top, alpha, out.data(), out.size());
            for (std::size_t i = 0; i < beneath.size(); ++i)
                ASSERT_EQ(out[i], blendPixel(top, beneath[i] & 0xFFFFFF, alpha)) << i;
        }
    }
}

// A canvas of black, white and a crossing of both picks, pixel by pixel; the
// screen's unused top byte shows nowhere.
TEST(OverlayBlend, TheCanvasPicksBetweenTheScreenBeneathBlackAndBeneathWhite) {
    const std::vector<std::uint32_t> canvas = {0x000000, 0xFFFFFF, 0x00FF00, 0xFFFFFF};
    const std::vector<std::uint32_t> screen = {0xFFC80080, 0x00C80080, 0x12C80080, 0x00000000};
    std::vector<std::uint32_t> out(canvas.size());
    composeOverScreen(canvas.data(), screen.data(), 50, out.data(), out.size());
    EXPECT_EQ(out, (std::vector<std::uint32_t>{0xA10067, 0xD33299, 0xA13267, 0x323232}));
}

}  // namespace
