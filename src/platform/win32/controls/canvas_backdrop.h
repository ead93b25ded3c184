#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace win32 {

// The screen beneath a canvas that draws its window's translucency itself, as
// it was copied, and how each of its pixels looks beneath the canvas's black
// and beneath its white at the window's alpha. Top row first, 0x00RRGGBB.
struct CanvasBackdrop {
    SIZE size{};
    std::vector<std::uint32_t> screen;
    std::vector<std::uint32_t> overBlack;
    std::vector<std::uint32_t> overWhite;
};

}  // namespace win32
