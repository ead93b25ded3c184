// Writes a few images from our own encoder as the fuzzer's starting corpus.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "image/bmp_encoder.h"

namespace {

// Fills the grid row by row from y = 0. The casts keep the low eight bits, so at x = 12 red is 480
// - 256 = 224.
std::vector<Rgb> gradient(std::int32_t width, std::int32_t height) {
    std::vector<Rgb> grid;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            grid.push_back(Rgb{.red = static_cast<std::uint8_t>(40 * x),
                               .green = static_cast<std::uint8_t>(60 * y),
                               .blue = static_cast<std::uint8_t>(x + y)});
        }
    }
    return grid;
}

bool writeSeed(const std::filesystem::path& directory, std::int32_t width, std::int32_t height) {
    // Both calls get the same width and height, so the grid holds width * height pixels.
    const ImageBytes image = encodeBmp24(width, height, gradient(width, height));
    const auto path =
        directory / ("seed_" + std::to_string(width) + "x" + std::to_string(height) + ".bmp");
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()),
              static_cast<std::streamsize>(image.size()));
    // One check covers opening and writing, as a stream that failed to open fails the write too.
    return out.good();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_bmp_seeds DIRECTORY\n";
        return 2;
    }
    const std::filesystem::path directory = argv[1];
    std::error_code error;
    // A directory that already exists is no error here, so the program can be run again on it.
    std::filesystem::create_directories(directory, error);
    if (error) {
        std::cerr << "cannot create " << directory << ": " << error.message() << '\n';
        return 1;
    }
    int written = 0;
    // BMP pads a 24-bit row to a multiple of four bytes. Widths 1, 2, 3 and 4 take 3, 6, 9 and 12
    // bytes, so they need 1, 2, 3 and 0 bytes of padding.
    for (const std::int32_t width : {1, 2, 3, 4, 5, 7, 13}) {
        for (const std::int32_t height : {1, 2, 3}) {
            if (!writeSeed(directory, width, height)) {
                std::cerr << "cannot write a seed into " << directory << '\n';
                return 1;
            }
            ++written;
        }
    }
    std::cout << written << " seeds in " << directory << '\n';
    return 0;
}
