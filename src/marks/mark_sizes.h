#pragma once

// The sizes of the text, step marker and mosaic marks, in image pixels, for
// the editor's widths 细 2, 中 4 and 粗 8.

constexpr int widthRank(int width) {
    return width <= 2 ? 0 : width <= 4 ? 1 : 2;
}

constexpr int textPixelHeight(int width) {
    constexpr int heights[] = {16, 24, 36};
    return heights[widthRank(width)];
}

constexpr int stepMarkerDiameter(int width) {
    constexpr int diameters[] = {24, 32, 44};
    return diameters[widthRank(width)];
}

constexpr int mosaicBlockSize(int width) {
    constexpr int sizes[] = {8, 12, 16};
    return sizes[widthRank(width)];
}
