// Writes the fuzzers' starting corpora: small well-formed inputs of each kind,
// from our own encoder and from headers written out field by field.
//   make_fuzz_seeds bmp|packed-dib|dibv5|orientation DIRECTORY
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "dib_blocks.h"
#include "image/bmp_encoder.h"
#include "test_images.h"
#include "tiff_files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// `name` becomes the file name in the output directory, so it must be unique within one kind: a
// second seed of the same name would overwrite the first.
struct Seed {
    std::string name;
    Bytes bytes;
};

Bytes bmpFile(std::int32_t width, std::int32_t height) {
    const ImageBytes image = encodeBmp24(width, height, distinctGrid(width, height));
    return Bytes(image.data(), image.data() + image.size());
}

std::vector<Seed> bmpSeeds() {
    std::vector<Seed> seeds;
    // BMP rows are padded to a multiple of 4 bytes, and these widths give every padding from 0 to
    // 3: width 1 has 3 bytes and 1 of padding, 2 has 6 and 2, 3 has 9 and 3, 4 has 12 and none.
    // With three heights that makes 21 seeds.
    for (const std::int32_t width : {1, 2, 3, 4, 5, 7, 13})
        for (const std::int32_t height : {1, 2, 3})
            seeds.push_back(
                {"seed_" + std::to_string(width) + "x" + std::to_string(height) + ".bmp",
                 bmpFile(width, height)});
    return seeds;
}

// Four 32-bit pixels, alpha from opaque to clear.
Bytes bgraPixels(std::size_t count) {
    Bytes pixels;
    // For `i` from 0 to 3 the last byte is 255, 195, 135 and 75, so neighbouring pixels differ in
    // it.
    for (std::size_t i = 0; i < count; ++i)
        pixels.insert(pixels.end(),
                      {std::uint8_t(10 * i), 200, std::uint8_t(i), std::uint8_t(255 - 60 * i)});
    return pixels;
}

// The pixel count passed must be the width times the height without its sign: 2 by -2 still takes
// 4 pixels. A negative height stores the rows top down.
std::vector<Seed> dibv5Seeds() {
    return {
        {"v5_bitfields_2x2", packedDib(124, 2, 2, 32, kDibBitfields, bgraPixels(4))},
        {"v5_top_down_2x2", packedDib(124, 2, -2, 32, kDibBitfields, bgraPixels(4))},
        {"v5_rgb_3x1", packedDib(124, 3, 1, 32, kDibRgb, bgraPixels(3))},
        {"v5_no_alpha_1x1", packedDib(124, 1, 1, 32, kDibRgb, {1, 2, 3, 0})},
    };
}

// A version 5 block is a packed DIB too, so those seeds are used again here and the older headers
// are added to them.
std::vector<Seed> packedDibSeeds() {
    std::vector<Seed> seeds = dibv5Seeds();
    for (const std::int32_t width : {1, 2, 3, 5}) {
        const Bytes file = bmpFile(width, 2);
        // Leaves out the 14-byte file header, which a clipboard block does not have;
        // fuzz_packed_dib.cpp expects the reader to put exactly those 14 bytes back in front.
        seeds.push_back(
            {"info_24bit_" + std::to_string(width) + "x2", Bytes(file.begin() + 14, file.end())});
    }
    // After a 40-byte header the three colour masks stand between header and pixels, so their 12
    // bytes go first and the pixels are appended.
    Bytes masks = {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0};
    Bytes pixels = bgraPixels(2);
    masks.insert(masks.end(), pixels.begin(), pixels.end());
    seeds.push_back({"info_bitfields_2x1", packedDib(40, 2, 1, 32, kDibBitfields, masks)});
    Bytes palette = {0, 0, 0, 0, 255, 255, 255, 0, 1, 0, 0, 0};  // two colours, then a row
    Bytes paletted = packedDib(40, 2, 1, 1, kDibRgb, palette);
    // Offset 32 in the header is the number of palette colours, matching the two 4-byte entries in
    // front of the row.
    putLittleU32(paletted, 32, 2);
    seeds.push_back({"info_1bit_2x1", paletted});
    // One 24-bit pixel is 3 bytes, so its row needs a fourth byte of padding.
    seeds.push_back({"v4_24bit_1x1", packedDib(108, 1, 1, 24, kDibRgb, {1, 2, 3, 0})});
    return seeds;
}

// Each byte order gives a TIFF and a JPEG for three orientations and one TIFF without the tag, 14
// seeds in all.
std::vector<Seed> orientationSeeds() {
    std::vector<Seed> seeds;
    for (const bool bigEndian : {false, true}) {
        const std::string order = bigEndian ? "mm" : "ii";
        for (const std::uint16_t orientation : {1, 6, 8}) {
            const Bytes tiff =
                tiff_files::rgbTiff(bigEndian, 2, 1, distinctGrid(2, 1), orientation);
            // The same TIFF bytes serve twice, as a file and as the Exif block of a JPEG, so both
            // readers start from the same tag.
            seeds.push_back({order + "_" + std::to_string(orientation) + ".tif", tiff});
            seeds.push_back(
                {order + "_" + std::to_string(orientation) + ".jpg", tiff_files::exifJpeg(tiff)});
        }
        seeds.push_back({order + "_untagged.tif",
                         tiff_files::rgbTiff(bigEndian, 1, 1, distinctGrid(1, 1), std::nullopt)});
    }
    return seeds;
}

bool write(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return out.good();
}

}  // namespace

int main(int argc, char** argv) {
    // Printed in both messages; it must be kept in step with the chain of comparisons below.
    const std::string_view kinds = "bmp|packed-dib|dibv5|orientation";
    if (argc != 3) {
        std::cerr << "usage: make_fuzz_seeds " << kinds << " DIRECTORY\n";
        return 2;
    }
    const std::string_view kind = argv[1];
    const std::vector<Seed> seeds = kind == "bmp"           ? bmpSeeds()
                                    : kind == "packed-dib"  ? packedDibSeeds()
                                    : kind == "dibv5"       ? dibv5Seeds()
                                    : kind == "orientation" ? orientationSeeds()
                                                            : std::vector<Seed>{};
    // Each known kind yields at least one seed, so an empty list can only mean an unknown kind.
    // Wrong arguments exit with 2, file errors with 1.
    if (seeds.empty()) {
        std::cerr << "no kind of seed " << kind << "; one of " << kinds << '\n';
        return 2;
    }
    const std::filesystem::path directory = argv[2];
    std::error_code error;
    // The overload with an error code does not throw, and a directory that is already there is no
    // error, so a corpus can be written again in place.
    std::filesystem::create_directories(directory, error);
    if (error) {
        std::cerr << "cannot create " << directory << ": " << error.message() << '\n';
        return 1;
    }
    // Stops at the first failure; the seeds written before it stay on disk.
    for (const Seed& seed : seeds) {
        if (!write(directory / seed.name, seed.bytes)) {
            std::cerr << "cannot write " << seed.name << " into " << directory << '\n';
            return 1;
        }
    }
    std::cout << seeds.size() << " seeds in " << directory << '\n';
    return 0;
}
