#include "image/picture_size_rule.h"

PictureSizeFault pictureSizeFault(PictureSize size) {
    if (size.width < 1 || size.height < 1) return PictureSizeFault::noPixels;
    if (size.width > kLargestPictureSide || size.height > kLargestPictureSide)
        return PictureSizeFault::sideTooLong;
    // Both sides are at most 2^15 here, so the product cannot overflow.
    if (size.width * size.height > kLargestPicturePixels) return PictureSizeFault::tooManyPixels;
    return PictureSizeFault::none;
}

std::wstring pictureSizeRefusal(PictureSize size) {
    const std::wstring given = std::to_wstring(size.width) + L" × " + std::to_wstring(size.height);
    switch (pictureSizeFault(size)) {
        case PictureSizeFault::none:
            return {};
        case PictureSizeFault::noPixels:
            return L"图片没有像素：" + given + L" 像素。";
        case PictureSizeFault::sideTooLong:
            return L"图片太大：" + given + L" 像素，宽和高最多各 " +
                   std::to_wstring(kLargestPictureSide) + L" 像素。";
        case PictureSizeFault::tooManyPixels:
            return L"图片太大：" + given + L" 像素，共 " +
                   std::to_wstring(size.width * size.height) + L" 像素，最多 " +
                   std::to_wstring(kLargestPicturePixels) + L" 像素（如 16384 × 8192）。";
    }
    return {};
}
