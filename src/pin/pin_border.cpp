/*
 * Picks a border colour by counting clashes. edgePixels collects the picture's outermost ring, and
 * borderColorFor counts for each candidate how many of those pixels lie near it. The candidate
 * with the lowest count wins.
 */
#include "pin/pin_border.h"

#include <array>
#include <limits>

namespace {

// Blue first: it is the usual choice and the others take over on a bluish edge.
constexpr std::array<Rgb, 4> kCandidates{{
    {0, 120, 215},
    {255, 128, 0},
    {230, 0, 230},
    {0, 190, 0},
}};
// Closer than this (in RGB distance) and a border pixel would blend in.
constexpr int kNearDistance = 110;

Rgb pixelAt(const Bmp24View& picture, int x, int y) {
    // y counts down from the top while rows are addressed from the bottom one: with height 3, y =
    // 0 lies two strides from bottomRow. Each pixel's bytes run blue, green, red.
    const std::uint8_t* row = picture.bottomRow + (picture.height - 1 - y) * picture.stride;
    const std::uint8_t* p = row + 3 * x;
    return {p[2], p[1], p[0]};
}

bool near(const Rgb& a, const Rgb& b) {
    int dr = a.red - b.red, dg = a.green - b.green, db = a.blue - b.blue;
    return dr * dr + dg * dg + db * db < kNearDistance * kNearDistance;
}

}  // namespace

std::vector<Rgb> edgePixels(const Bmp24View& picture) {
    std::vector<Rgb> edge;
    int w = picture.width, h = picture.height;
    if (w <= 0 || h <= 0) return edge;
    for (int x = 0; x < w; ++x) {
        edge.push_back(pixelAt(picture, x, 0));
        // A single row or column is its own opposite side and must not be counted twice. The
        // second loop skips the corners, so a 3 by 3 picture gives 8 pixels.
        if (h > 1) edge.push_back(pixelAt(picture, x, h - 1));
    }
    for (int y = 1; y + 1 < h; ++y) {
        edge.push_back(pixelAt(picture, 0, y));
        if (w > 1) edge.push_back(pixelAt(picture, w - 1, y));
    }
    return edge;
}

Rgb borderColorFor(std::span<const Rgb> edge) {
    Rgb best = kCandidates[0];
    std::size_t fewest = std::numeric_limits<std::size_t>::max();
    for (const Rgb& candidate : kCandidates) {
        std::size_t close = 0;
        for (const Rgb& pixel : edge) close += near(pixel, candidate) ? 1 : 0;
        // Strictly fewer, so a tie keeps the earlier candidate, and an empty edge gives the first.
        if (close < fewest) {
            fewest = close;
            best = candidate;
        }
    }
    return best;
}
