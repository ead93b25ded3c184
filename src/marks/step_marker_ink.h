#pragma once

#include "image/rgb.h"

inline constexpr Rgb kLightDigitInk{255, 255, 255};
inline constexpr Rgb kDarkDigitInk{33, 33, 33};

// A step marker's digits are white, unless white stands out from the circle's
// fill by less than 2:1 in contrast (yellow, white, other light fills); then
// they are dark.
Rgb stepDigitInk(Rgb fill);
