/*
 * Sorts a size into one fault or none by the side and pixel limits. The height limit for a given
 * width comes from the same two constants, and the refusal text follows the fault found, so the
 * message agrees with the check.
 */
#include "image/picture_size_rule.h"

#include <algorithm>

#include "texts/program_texts.h"

PictureSizeFault pictureSizeFault(PictureSize size) {
    // Tested first, so -5 x 40000 counts as having no pixels, not as too long.
    if (size.width < 1 || size.height < 1) return PictureSizeFault::noPixels;
    if (size.width > kLargestPictureSide || size.height > kLargestPictureSide)
        return PictureSizeFault::sideTooLong;
    // Both sides are at most 2^15 here, so the product cannot overflow.
    if (size.width * size.height > kLargestPicturePixels) return PictureSizeFault::tooManyPixels;
    return PictureSizeFault::none;
}

std::int64_t tallestPicture(std::int64_t width) {
    if (width < 1 || width > kLargestPictureSide) return 0;
    // The division rounds down, so the product stays within the budget: width 10000 gives 13421
    // rows, while any width up to 4096 gets the full 32768.
    return std::min(kLargestPictureSide, kLargestPicturePixels / width);
}

std::wstring pictureSizeRefusal(PictureSize size) {
    using namespace texts;
    const std::wstring given =
        std::to_wstring(size.width) + kTimes + std::to_wstring(size.height) + kPixelsUnit;
    switch (pictureSizeFault(size)) {
        case PictureSizeFault::none:
            return {};
        case PictureSizeFault::noPixels:
            return kPictureWithoutPixels + given + kFullStop;
        case PictureSizeFault::sideTooLong:
            return kPictureTooLarge + given + kSidesAtMost + std::to_wstring(kLargestPictureSide) +
                   kPixelsUnit + kFullStop;
        case PictureSizeFault::tooManyPixels:
            return kPictureTooLarge + given + kPixelsInAll +
                   std::to_wstring(size.width * size.height) + kPixelsUnit + kPixelsAtMost +
                   std::to_wstring(kLargestPicturePixels) + kPixelsUnit + kPixelBudgetExample +
                   kFullStop;
    }
    return {};
}
