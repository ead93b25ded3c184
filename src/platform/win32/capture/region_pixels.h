#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace win32 {

// The screen's pixels in `area` now, top-down 32-bit words; empty when the
// screen cannot be read or the memory had. Nothing is kept out of it.
std::vector<std::uint32_t> screenPixels(const RECT& area);

}  // namespace win32
