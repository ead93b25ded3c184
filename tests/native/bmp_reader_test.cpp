/*
 * Feeds readBmp24 valid, damaged and unusually laid out images and looks at whether it returns a
 * view and where that view points. A valid file comes from the encoder, a named Corruption edits
 * its bytes in place, and a parameterised test passes the result to the reader. One list holds
 * edits that must be refused, another holds edits that must leave the pixels readable. The view
 * points into the bytes it was made from, so the buffer has to outlive it and must not be resized
 * while the view is in use.
 */
#include "image/bmp_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "image/bmp_encoder.h"
#include "test_images.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 5 x 3 image has rows of 15 pixel bytes padded to 16, so 48 bytes of rows and a 102-byte file.
// The numbers in the edits below follow from this.
constexpr std::int32_t kWidth = 5;
constexpr std::int32_t kHeight = 3;

// Returns a vector because the edits change bytes and also lengthen or shorten the file.
Bytes encodedImage(std::int32_t width, std::int32_t height) {
    const ImageBytes image = encodeBmp24(width, height, distinctGrid(width, height));
    return {image.bytes().begin(), image.bytes().end()};
}

// A file holding only a header and zeroed pixels; cheap even for huge sizes.
Bytes blankImage(std::int32_t width, std::int32_t height) {
    // The buffer gets its full size first, then the header is written over its front; the zeroed
    // rest serves as black pixels.
    Bytes file(bmpFileSize(width, height), 0);
    writeBmp24Header(width, height, file);
    return file;
}

// The view starts at the bottom row, so with height 3 the top row lies two strides further on.
// Neither coordinate is checked.
Rgb viewPixel(const Bmp24View& view, std::int32_t x, std::int32_t yFromTop) {
    const std::uint8_t* at = view.bottomRow +
                             static_cast<std::size_t>(view.height - 1 - yFromTop) * view.stride +
                             3 * static_cast<std::size_t>(x);
    return Rgb{.red = at[2], .green = at[1], .blue = at[0]};
}

// One edit to an encoded file. The name also becomes part of the gtest name, so it may hold only
// letters, digits and underscores and must be unique within its list.
struct Corruption {
    std::string name;
    std::function<void(Bytes&)> apply;
};

void PrintTo(const Corruption& corruption, std::ostream* out) {
    *out << corruption.name;
}

Corruption setU32(std::string name, std::size_t at, std::uint32_t value) {
    // The lambda captures the offset and value by copy, because it runs long after this function
    // has returned.
    return {std::move(name), [=](Bytes& file) { putLittleU32(file, at, value); }};
}

Corruption setU16(std::string name, std::size_t at, std::uint16_t value) {
    return {std::move(name), [=](Bytes& file) { putLittleU16(file, at, value); }};
}

Corruption truncateTo(std::size_t size) {
    return {"truncated_to_" + std::to_string(size), [=](Bytes& file) { file.resize(size); }};
}

// The length is read when the edit is applied, not when it is built. It must be at least as large
// as the number of bytes taken away, or the unsigned subtraction wraps.
Corruption truncateBy(std::size_t missing) {
    return {"short_by_" + std::to_string(missing),
            [=](Bytes& file) { file.resize(file.size() - missing); }};
}

// 54 + 48 = 102 bytes, with kPixelBytes being the 48.
const std::size_t kValidSize = bmpFileSize(kWidth, kHeight);
const std::uint32_t kPixelBytes = static_cast<std::uint32_t>(bmpRowStride(kWidth) * kHeight);

// Edits that readBmp24 must refuse, in the order of the header fields, then files cut short. Many
// sit one step past what is allowed: pixels at offset 55 would end at 103 of 102 bytes, width 6
// needs 3 rows of 20 = 60 bytes where 48 exist, and an image size of 47 is one too few. Two sides
// of 32768 ask for 98304 * 32768 = 3221225472 bytes, more than a signed 32-bit number holds.
// Losing one byte removes only padding, yet the file must still be refused.
std::vector<Corruption> corruptions() {
    return {
        {"type_MB", [](Bytes& f) { f[0] = 'M', f[1] = 'B'; }},
        {"type_BA", [](Bytes& f) { f[1] = 'A'; }},
        setU32("file_size_below_header", 2, 53),
        setU32("file_size_zero", 2, 0),
        setU32("file_size_past_end", 2, static_cast<std::uint32_t>(kValidSize + 1)),
        setU32("file_size_huge", 2, 0xFFFFFFFF),
        setU32("offset_inside_header", 10, 53),
        setU32("offset_zero", 10, 0),
        setU32("offset_leaves_pixels_short", 10, 55),
        setU32("offset_at_end", 10, static_cast<std::uint32_t>(kValidSize)),
        setU32("offset_beyond_end", 10, static_cast<std::uint32_t>(kValidSize + 100)),
        setU32("offset_huge", 10, 0xFFFFFFFF),
        // Offset plus pixel bytes wraps to 54 in 32-bit arithmetic.
        setU32("offset_wraps_sum", 10, 0u - kPixelBytes + 54u),
        setU32("info_size_core", 14, 12),
        setU32("info_size_39", 14, 39),
        setU32("info_size_41", 14, 41),
        setU32("info_size_zero", 14, 0),
        setU32("info_size_huge", 14, 0xFFFFFFFF),
        setU32("width_zero", 18, 0),
        setU32("width_negative", 18, static_cast<std::uint32_t>(-5)),
        setU32("width_too_large", 18, 32769),
        setU32("width_max_int", 18, 0x7FFFFFFF),
        setU32("width_wider_than_file", 18, kWidth + 1),
        setU32("height_zero", 22, 0),
        setU32("height_top_down", 22, static_cast<std::uint32_t>(-kHeight)),
        setU32("height_min_int", 22, 0x80000000),
        setU32("height_too_large", 22, 32769),
        setU32("height_taller_than_file", 22, kHeight + 1),
        {"dimensions_at_limit_on_small_file",
         [](Bytes& f) { putLittleU32(f, 18, 32768), putLittleU32(f, 22, 32768); }},
        setU16("planes_zero", 26, 0),
        setU16("planes_two", 26, 2),
        setU16("bits_8", 28, 8),
        setU16("bits_16", 28, 16),
        setU16("bits_32", 28, 32),
        setU16("bits_zero", 28, 0),
        setU32("compression_rle8", 30, 1),
        setU32("compression_bitfields", 30, 3),
        setU32("compression_huge", 30, 0x80000000),
        setU32("image_size_one_short", 34, kPixelBytes - 1),
        setU32("image_size_one", 34, 1),
        truncateTo(0),
        truncateTo(1),
        truncateTo(2),
        truncateTo(13),
        truncateTo(14),
        truncateTo(17),
        truncateTo(18),
        truncateTo(30),
        truncateTo(53),
        truncateTo(54),
        truncateBy(1),
        truncateBy(3),
    };
}

// Adds nothing to the base; TEST_P needs a class of its own to tie the tests to their list.
class BmpReaderRejects : public testing::TestWithParam<Corruption> {};

TEST_P(BmpReaderRejects, CorruptedImage) {
    Bytes file = encodedImage(kWidth, kHeight);
    // Shows that the starting file is accepted, so the refusal below can only come from the edit.
    ASSERT_TRUE(readBmp24(file).has_value()) << "the uncorrupted image must pass";
    GetParam().apply(file);
    EXPECT_FALSE(readBmp24(file).has_value());
}

INSTANTIATE_TEST_SUITE_P(EveryField, BmpReaderRejects, testing::ValuesIn(corruptions()),
                         [](const auto& info) { return info.param.name; });

// Unlike the file truncated to 0 bytes, this input has no vector behind it.
TEST(BmpReader, RejectsEmptyInput) {
    EXPECT_FALSE(readBmp24({}).has_value());
}

// The parameter is the image width.
class BmpReaderAccepts : public testing::TestWithParam<std::int32_t> {};

TEST_P(BmpReaderAccepts, EncodedImageRoundTrips) {
    const std::int32_t width = GetParam();
    constexpr std::int32_t height = 4;
    const std::vector<Rgb> grid = distinctGrid(width, height);
    // Kept in a variable because the view below points into it; a temporary would be gone before
    // the pixels are read.
    const ImageBytes image = encodeBmp24(width, height, grid);

    const std::optional<Bmp24View> view = readBmp24(image.bytes());
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(view->width, width);
    EXPECT_EQ(view->height, height);
    EXPECT_EQ(view->stride, bmpRowStride(width));
    // Equal pointers mean the reader copied nothing and found the rows directly after the header.
    EXPECT_EQ(view->bottomRow, image.data() + kBmpHeaderSize);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            EXPECT_EQ(viewPixel(*view, x, y), grid[y * width + x]) << "x " << x << " y " << y;
        }
    }
}

// Widths 1 to 4 need 1, 2, 3 and 0 padding bytes, 7 needs 3, and 64 gives a longer row with none.
INSTANTIATE_TEST_SUITE_P(SeveralWidths, BmpReaderAccepts, testing::Values(1, 2, 3, 4, 5, 7, 64),
                         testing::PrintToStringParamName());

// Inserts the extra fields of a larger info header after the 40 known bytes.
Corruption widerInfoHeader(std::uint32_t infoSize) {
    return {"info_header_" + std::to_string(infoSize), [=](Bytes& file) {
                // The size must be at least 40, or this wraps. For 108 the extra is 68, so the
                // pixels start at 122 and the 102-byte file grows to 170.
                const std::size_t extra = infoSize - 40;
                // The insertion comes first: it pushes the pixels back, and the file size written
                // last has to include it.
                file.insert(file.begin() + kBmpHeaderSize, extra, 0);
                putLittleU32(file, 14, infoSize);
                putLittleU32(file, 10, static_cast<std::uint32_t>(kBmpHeaderSize + extra));
                putLittleU32(file, 2, static_cast<std::uint32_t>(file.size()));
            }};
}

// Edits that leave a file GDI can still read; the pixels must stay where they are.
std::vector<Corruption> harmlessEdits() {
    // Several of these are the allowed neighbours of refused edits: a recorded file size of 54
    // passes where 53 does not, and an image size that is 0 or too large passes where one too
    // small does not. An image size of 0 is normal for uncompressed files, so the reader has to
    // work it out from the dimensions.
    return {
        setU32("image_size_zero", 34, 0),
        setU32("image_size_larger", 34, kPixelBytes + 100),
        setU32("file_size_header_only", 2, 54),
        setU32("reserved_words_set", 6, 0x12345678),
        {"trailing_bytes", [](Bytes& f) { f.resize(f.size() + 9, 0xEE); }},
        {"gap_before_pixels",
         [](Bytes& f) {
             // The recorded file size stays 102 although the pixels now end at 60 + 48 = 108, so
             // the reader has to measure against the real length.
             f.insert(f.begin() + kBmpHeaderSize, 6, 0xCC);
             putLittleU32(f, 10, kBmpHeaderSize + 6);
         }},
        widerInfoHeader(108),
        widerInfoHeader(124),
    };
}

class BmpReaderTolerates : public testing::TestWithParam<Corruption> {};

TEST_P(BmpReaderTolerates, HarmlessEdit) {
    Bytes file = encodedImage(kWidth, kHeight);
    // All editing ends before the view is made, since an insertion may move the vector's memory.
    GetParam().apply(file);
    const std::vector<Rgb> grid = distinctGrid(kWidth, kHeight);

    const std::optional<Bmp24View> view = readBmp24(file);
    ASSERT_TRUE(view.has_value());
    // The rows must be found through the offset field, not at a fixed 54: the gap puts them at 60,
    // the 108-byte info header at 122.
    EXPECT_EQ(view->bottomRow, file.data() + littleU32(file, 10));
    for (std::int32_t y = 0; y < kHeight; ++y) {
        for (std::int32_t x = 0; x < kWidth; ++x) {
            EXPECT_EQ(viewPixel(*view, x, y), grid[y * kWidth + x]) << "x " << x << " y " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, BmpReaderTolerates, testing::ValuesIn(harmlessEdits()),
                         [](const auto& info) { return info.param.name; });

// The size of a complete image and whether the reader must take it.
struct SizeCase {
    std::int32_t width;
    std::int32_t height;
    bool accepted;
};

void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << c.width << "x" << c.height;
}

class BmpReaderSizeLimit : public testing::TestWithParam<SizeCase> {};

// Dimensions are checked on complete files, so only the limit itself decides.
TEST_P(BmpReaderSizeLimit, CompleteFile) {
    const auto [width, height, accepted] = GetParam();
    // Even a refused size gets all its bytes, so a short file cannot be the reason for the
    // refusal.
    const Bytes file = blankImage(width, height);
    const std::optional<Bmp24View> view = readBmp24(file);
    // Fails on a wrong answer either way, and once it has passed, an accepted case is known to
    // hold a view.
    ASSERT_EQ(view.has_value(), accepted);
    if (accepted) {
        EXPECT_EQ(view->width, width);
        EXPECT_EQ(view->height, height);
        EXPECT_EQ(view->stride, bmpRowStride(width));
    }
}

// Each side is tried at 32768 and 32769 with the other side at 1, which keeps the files small and
// shows that both sides are limited. The 7680 x 4320 case is a large image well within the limit.
INSTANTIATE_TEST_SUITE_P(Limits, BmpReaderSizeLimit,
                         testing::Values(SizeCase{7680, 4320, true}, SizeCase{32768, 1, true},
                                         SizeCase{1, 32768, true}, SizeCase{32769, 1, false},
                                         SizeCase{1, 32769, false}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
