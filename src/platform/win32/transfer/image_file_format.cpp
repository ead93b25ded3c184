/*
 * Chooses the file format from a name's last four characters: "a.PNG" gives PNG, while "png",
 * being too short, and "a.png.bak" give BMP.
 */
#include "platform/win32/transfer/image_file_format.h"

#include <cwctype>

namespace win32 {

ImageFileFormat formatForFileName(std::wstring_view name) {
    constexpr std::wstring_view kPngExtension = L".png";
    if (name.size() < kPngExtension.size()) return ImageFileFormat::bmp;
    std::wstring_view end = name.substr(name.size() - kPngExtension.size());
    for (std::size_t i = 0; i < end.size(); ++i) {
        if (std::towlower(end[i]) != kPngExtension[i]) return ImageFileFormat::bmp;
    }
    return ImageFileFormat::png;
}

}  // namespace win32
