#pragma once

// Pictures of any format the system's imaging component (WIC) reads, made
// into this program's 24-bit BMP.

#include <windows.h>

#include <cstdint>
#include <span>

#include "image/image_bytes.h"
#include "image/picture_size_rule.h"

namespace win32 {

struct DecodeResult {
    ImageBytes image;  // one 24-bit BMP when error is S_OK
    HRESULT error = S_OK;
    PictureSize size;  // the first frame's, once the decoder has told it
};

// A picture whose size the picture size rule refuses; `size` says which.
inline constexpr HRESULT kPictureSizeRefused = HRESULT_FROM_WIN32(ERROR_ARITHMETIC_OVERFLOW);

// The format a picture's bytes are read as: whichever WIC recognises, for a
// file the user chose, or the one another program said it placed.
enum class PictureFormat { any, png, bmp };

// The first frame of `file` (BMP, PNG, JPEG, GIF, TIFF, or any format WIC
// has a decoder for), its alpha composed over white, a JPEG turned upright by
// its EXIF orientation and a TIFF by its orientation tag. Its size is checked
// by the picture size rule before any pixel is decoded. With a `claimed`
// format only the system's decoder of that format reads it, so that no other
// installed codec parses the bytes.
DecodeResult decodePicture(std::span<const std::uint8_t> file,
                           PictureFormat claimed = PictureFormat::any);

}  // namespace win32
