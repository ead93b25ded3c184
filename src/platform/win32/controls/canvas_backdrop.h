#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/win32/controls/dib_surface.h"

namespace win32 {

// The screen beneath a canvas that draws its window's translucency at `alpha`
// itself, as it was copied: top row first, 0x00RRGGBB with the top byte
// whatever the copy left there. Its look beneath the canvas is worked out
// where it is shown, so that nothing but the copy is kept.
struct CanvasBackdrop {
    SIZE size{};
    int alpha = 255;
    DibSurface copy;
    const std::uint32_t* screen() const { return copy.pixels; }
};

}  // namespace win32
