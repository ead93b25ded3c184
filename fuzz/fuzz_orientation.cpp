// The orientation readers of JPEG and TIFF files: never a read past the file,
// and always one of the eight orientations.
#include <cstddef>
#include <cstdint>
#include <span>

#include "image/decoded_pixels.h"

namespace {

void expectOrientation(int orientation) {
    if (orientation < 1 || orientation > 8) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    expectOrientation(jpegExifOrientation(file));
    expectOrientation(tiffOrientation(file));
    expectOrientation(pictureFileOrientation(file));
    return 0;
}
