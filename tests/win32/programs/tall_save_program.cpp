// Saves a picture 1920 x 30,000, the height a long capture reaches, as PNG and
// as BMP through the program's save, and says what the PNG's save took:
//
//   tall_save_program.exe PNG BMP ANSWER
//
// ANSWER gets {"png_ms":..}, the time of the PNG's save. The runner measures
// the memory from outside: the picture made, the program writes ANSWER.built
// and waits for ANSWER.go; the PNG saved, ANSWER.saved and waits for
// ANSWER.done.

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "answer_file.h"
#include "image/bmp_encoder.h"
#include "image/bmp_layout.h"
#include "image/image_bytes.h"
#include "platform/operations.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 30000;

// A page-like picture: smooth runs with a little grain, every row its own.
ImageBytes tallPicture() {
    std::optional<ImageBytes> image = ImageBytes::tryAllocate(bmpFileSize(kWidth, kHeight));
    if (!image) return {};
    writeBmp24Header(kWidth, kHeight, image->bytes());
    const std::size_t stride = bmpRowStride(kWidth);
    std::uint8_t* pixels = image->data() + kBmpHeaderSize;
    for (int row = 0; row < kHeight; ++row) {
        std::uint8_t* out = pixels + row * stride;
        const unsigned y = static_cast<unsigned>(kHeight - 1 - row);
        for (int x = 0; x < kWidth; ++x) {
            unsigned grain = (static_cast<unsigned>(x) * 2654435761u ^ y * 40503u) >> 28;
            *out++ = static_cast<std::uint8_t>(x / 8 + grain);
            *out++ = static_cast<std::uint8_t>(y / 3);
            *out++ = static_cast<std::uint8_t>((x ^ y) & 0x3F | 0x80);
        }
    }
    return std::move(*image);
}

// Tells the runner where it is and waits until it says to go on.
bool handOver(const std::wstring& answer, const wchar_t* step, const wchar_t* goOn) {
    if (!writeOut((answer + step).c_str(), "1")) return false;
    const std::wstring wait = answer + goOn;
    for (int i = 0; i < 6000; ++i, Sleep(10))
        if (GetFileAttributesW(wait.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    return false;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) return 2;
    ImageBytes picture = tallPicture();
    if (picture.empty()) return 3;
    const std::wstring answer = argv[3];
    if (!handOver(answer, L".built", L".go")) return 7;
    const auto start = std::chrono::steady_clock::now();
    if (!saveImage(argv[1], picture)) return 4;
    const auto pngMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
    if (!handOver(answer, L".saved", L".done")) return 8;
    if (!saveImage(argv[2], picture)) return 5;
    char text[64];
    std::snprintf(text, sizeof text, "{\"png_ms\":%lld}", static_cast<long long>(pngMs));
    return writeOut(argv[3], text) ? 0 : 6;
}
