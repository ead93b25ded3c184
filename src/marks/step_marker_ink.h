#pragma once

#include "platform/forms.h"

inline constexpr Color kLightDigitInk{255, 255, 255};
inline constexpr Color kDarkDigitInk{33, 33, 33};

// A step marker's digits are white, unless white stands out from the circle's
// fill by less than 2:1 in contrast (yellow, white, other light fills); then
// they are dark.
Color stepDigitInk(Color fill);
