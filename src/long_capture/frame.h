#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// One read of the long capture's region: top-down 32-bit words (blue, green,
// red, then a byte no comparison looks at), the layout a screen copy has.
struct FrameView {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::span<const std::uint32_t> pixels;

    std::span<const std::uint32_t> row(std::int32_t y) const {
        return pixels.subspan(static_cast<std::size_t>(y) * width, static_cast<std::size_t>(width));
    }
};

inline constexpr std::uint32_t kColourBits = 0x00FFFFFF;
