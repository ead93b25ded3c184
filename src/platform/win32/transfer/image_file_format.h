#pragma once

#include <string_view>

namespace win32 {

enum class ImageFileFormat { bmp, png };

// PNG for a name ending in ".png" in any case, BMP for every other name.
ImageFileFormat formatForFileName(std::wstring_view name);

}  // namespace win32
