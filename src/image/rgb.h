#pragma once

#include <cstdint>

// A colour as 8-bit red, green and blue: a pixel, a mark's colour, a form's.
struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};
