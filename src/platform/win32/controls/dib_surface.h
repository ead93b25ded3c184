#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/win32/foundation/unique_handles.h"

namespace win32 {

// A 32-bit top-down DIB section selected into a fresh memory DC.
struct DibSurface {
    unique_hdc_mem dc;
    unique_hbitmap bitmap;
    unique_select_object selection;
    std::uint32_t* pixels = nullptr;
    SIZE size{};
};

bool makeDibSurface(SIZE size, DibSurface& out);

}  // namespace win32
