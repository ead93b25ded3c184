#pragma once

#include <cstdint>

// A rectangle in pixels; right and bottom are exclusive where a region is meant.
struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    friend bool operator==(const Rect&, const Rect&) = default;
};
