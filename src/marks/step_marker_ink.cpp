/*
 * Chooses digit ink by measuring white's contrast against the fill, from linearised and weighted
 * channels.
 */
#include "marks/step_marker_ink.h"

#include <cmath>

namespace {

// Relative luminance of an sRGB colour, 0 for black to 1 for white.
double luminance(Rgb colour) {
    auto linear = [](std::uint8_t channel) {
        double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) +
           0.0722 * linear(colour.blue);
}

// Stays at 1 or above only if the first colour is the lighter one; white always qualifies.
double contrastRatio(Rgb lighter, Rgb darker) {
    return (luminance(lighter) + 0.05) / (luminance(darker) + 0.05);
}

// White gives way once the fill's luminance passes 0.475, as 1.05 / 0.525 is 2.
constexpr double kLeastContrastOfWhite = 2.0;

}  // namespace

Rgb stepDigitInk(Rgb fill) {
    return contrastRatio(kLightDigitInk, fill) < kLeastContrastOfWhite ? kDarkDigitInk
                                                                       : kLightDigitInk;
}
