#include "image/bmp_encoder.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

static_assert(sizeof(Rgb) == 3, "the grid is read as packed R, G, B bytes");

void writePixel(const Rgb& pixel, std::uint8_t* out) {
    out[0] = pixel.blue;
    out[1] = pixel.green;
    out[2] = pixel.red;
}

void writePixelsOneByOne(const Rgb* source, std::int32_t from, std::int32_t to, std::uint8_t* out) {
    for (std::int32_t x = from; x < to; ++x) {
        writePixel(source[x], out + 3 * static_cast<std::size_t>(x));
    }
}

// Writes the pixels of one row, B, G, R each, without the padding.
using PixelRowWriter = void (*)(const Rgb* source, std::int32_t width, std::uint8_t* out);

void writePixelsPortable(const Rgb* source, std::int32_t width, std::uint8_t* out) {
    writePixelsOneByOne(source, 0, width, out);
}

#if defined(__x86_64__) || defined(__i386__)
// Five pixels per 16-byte shuffle; the sixteenth byte is wrong and is
// overwritten by the next step or by the one-by-one tail.
__attribute__((target("ssse3"))) inline std::int32_t shufflePixelsFrom(const std::uint8_t* in,
                                                                       std::int32_t from,
                                                                       std::int32_t width,
                                                                       std::uint8_t* out) {
    const __m128i redBlueSwap = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    std::int32_t x = from;
    // Each step needs six pixels left so its 16-byte load and store stay in the row.
    for (; x + 6 <= width; x += 5) {
        const __m128i rgb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x),
                         _mm_shuffle_epi8(rgb, redBlueSwap));
    }
    return x;
}

// Output byte i of a row is blue (i % 3 == 0, from input byte i + 2), green
// (kept) or red (from input byte i - 2). For a 32-byte block starting at phase
// p, masks[p] pick each byte from one of three shifted loads.
struct PhaseMasks {
    alignas(32) std::uint8_t fromAhead[32];
    alignas(32) std::uint8_t kept[32];
    alignas(32) std::uint8_t fromBehind[32];
};

constexpr PhaseMasks phaseMasks(int phase) {
    PhaseMasks masks{};
    for (int i = 0; i < 32; ++i) {
        const int channel = (phase + i) % 3;
        masks.fromAhead[i] = channel == 0 ? 0xFF : 0;
        masks.kept[i] = channel == 1 ? 0xFF : 0;
        masks.fromBehind[i] = channel == 2 ? 0xFF : 0;
    }
    return masks;
}

constexpr PhaseMasks kPhaseMasks[3] = {phaseMasks(0), phaseMasks(1), phaseMasks(2)};

__attribute__((target("avx2"))) inline __m256i loadBlock(const std::uint8_t* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

__attribute__((target("avx2"))) inline void writeBlock(const std::uint8_t* in, std::uint8_t* out,
                                                       const PhaseMasks& masks) {
    const __m256i blue = _mm256_and_si256(loadBlock(in + 2), loadBlock(masks.fromAhead));
    const __m256i green = _mm256_and_si256(loadBlock(in), loadBlock(masks.kept));
    const __m256i red = _mm256_and_si256(loadBlock(in - 2), loadBlock(masks.fromBehind));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_or_si256(blue, _mm256_or_si256(green, red)));
}

__attribute__((target("avx2"))) void writePixelsAvx2(const Rgb* source, std::int32_t width,
                                                     std::uint8_t* out) {
    const auto* in = reinterpret_cast<const std::uint8_t*>(source);
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
    // Blocks start at pixel 1 so the load two bytes behind stays in the grid;
    // 96 bytes are 32 whole pixels, so every pass starts at phase 0.
    writePixelsOneByOne(source, 0, 1, out);
    std::size_t at = 3;
    for (; at + 96 + 2 <= rowBytes; at += 96) {
        writeBlock(in + at, out + at, kPhaseMasks[0]);
        writeBlock(in + at + 32, out + at + 32, kPhaseMasks[2]);
        writeBlock(in + at + 64, out + at + 64, kPhaseMasks[1]);
    }
    const auto done = static_cast<std::int32_t>(at / 3);
    writePixelsOneByOne(source, shufflePixelsFrom(in, done, width, out), width, out);
}

PixelRowWriter choosePixelRowWriter() {
    if (__builtin_cpu_supports("avx2")) return writePixelsAvx2;
    return writePixelsPortable;
}
#else
PixelRowWriter choosePixelRowWriter() {
    return writePixelsPortable;
}
#endif

// One stored row: B, G, R per pixel, then the zero padding to the stride.
void writeRow(PixelRowWriter writePixels, const Rgb* source, std::int32_t width,
              std::size_t padding, std::uint8_t* out) {
    writePixels(source, width, out);
    std::memset(out + 3 * static_cast<std::size_t>(width), 0, padding);
}

}  // namespace

ImageBytes encodeBmp24(std::int32_t width, std::int32_t height, std::span<const Rgb> grid) {
    ImageBytes image = ImageBytes::allocate(bmpFileSize(width, height));
    encodeBmp24Into(width, height, grid, {image.data(), image.size()});
    return image;
}

void encodeBmp24Into(std::int32_t width, std::int32_t height, std::span<const Rgb> grid,
                     std::span<std::uint8_t> out) {
    writeBmp24Header(width, height, out);
    const std::size_t stride = bmpRowStride(width);
    const std::size_t padding = stride - 3 * static_cast<std::size_t>(width);
    static const PixelRowWriter writePixels = choosePixelRowWriter();
    // Reading the grid front to back keeps its stream sequential; the stored
    // rows then fill from the end of the file.
    std::uint8_t* row = out.data() + kBmpHeaderSize + stride * static_cast<std::size_t>(height);
    for (std::int32_t y = 0; y < height; ++y) {
        row -= stride;
        writeRow(writePixels, grid.data() + static_cast<std::size_t>(y) * width, width, padding,
                 row);
    }
}
