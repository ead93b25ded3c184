#pragma once

// How a window at a constant alpha looks over the screen, for where the
// program draws that itself over a copy of the screen. No platform header:
// built natively.

#include <cstddef>
#include <cstdint>

#include "platform/keep_out.h"

// One 8-bit channel of `top` laid over `beneath` at `alpha` (0 to 255), rounded
// to the nearest as a system's constant-alpha blend does.
std::uint8_t blendChannel(std::uint8_t top, std::uint8_t beneath, int alpha);

// A 32-bit pixel (0x00RRGGBB) of `top` over `beneath`, channel by channel.
std::uint32_t blendPixel(std::uint32_t top, std::uint32_t beneath, int alpha);

// Where a window cannot be made translucent by the system, as under Wine, which
// cannot tell whether its X server composes windows: the window stays opaque
// and draws the blend itself over a copy of the screen taken before it shows.
bool drawsTranslucencyItself(const SystemKind& kind);

// A row of 32-bit screen pixels (the top byte ignored) as they look beneath a
// window of one colour, `top`, at `alpha`: blendPixel for each, worked out
// without tables, two channels at a time.
void blendRow(const std::uint32_t* beneath, std::uint32_t top, int alpha, std::uint32_t* out,
              std::size_t count);

// A canvas drawn in black and white laid over the screen at `alpha`: each
// pixel is the screen beneath black where the canvas is black and beneath
// white where it is white (bit by bit, so any canvas colour picks between the
// two).
void composeOverScreen(const std::uint32_t* canvas, const std::uint32_t* screen, int alpha,
                       std::uint32_t* out, std::size_t count);
