/*
 * Checks that looksLikePictureFile accepts the opening bytes of picture formats and rejects near
 * misses, other kinds of file and empty input. One table drives the verdicts, each row passed as
 * raw bytes through bytesOf. A second test ties the function to kPictureSignatureBytes, the amount
 * a caller needs to read before asking.
 */
#include "image/picture_signature.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "image/bmp_encoder.h"

namespace {

using namespace std::string_view_literals;

// A view without a copy, so the text must outlive the span; the string literals used here do.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(PictureSignature, TellsPictureFilesFromOthersByTheirFirstBytes) {
    const struct {
        // The sv suffix keeps the zero bytes inside a literal, where a plain C string would end at
        // the first. Some literals are split before "ftyp" because f is a hex digit and would be
        // swallowed by the \x escape.
        std::string_view first;
        bool picture;
    } cases[] = {
        {"\x89PNG\r\n\x1A\n\0\0\0\rIHDR"sv, true},
        {"\xFF\xD8\xFF\xE0\0\x10JFIF\0"sv, true},
        {"GIF89a\x01\0\x01\0"sv, true},
        {"GIF87a"sv, true},
        {"II*\0\x08\0\0\0"sv, true},
        {"MM\0*\0\0\0\x08"sv, true},
        {"\0\0\1\0\1\0\x10\x10"sv, true},
        {"RIFF\x24\0\0\0WEBPVP8 "sv, true},
        {"II\xBC\x01\x08\0\0\0"sv, true},
        {"DDS \x7C\0\0\0"sv, true},
        {"\0\0\0\x18"
         "ftypheic\0\0\0\0"sv,
         true},
        {"\0\0\0\x1C"
         "ftypavif\0\0\0\0"sv,
         true},
        {"BM\x36\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0"sv, true},
        {"BM\x36\0\0\0\0\0\0\0\x7A\0\0\0\x7C\0\0\0"sv, true},
        // Near misses and other kinds of file.
        {"BMW service notes, 2026"sv, false},
        {"BM\x36\0\0\0\0\0\0\0\x36\0\0\0\x29\0\0\0"sv, false},
        {"\x89PNG\r\n\x1A"sv, false},
        {"GIF88a"sv, false},
        {"RIFF\x24\0\0\0WAVEfmt "sv, false},
        {"\0\0\1\0\0\0"sv, false},
        {"\0\0\0\x18"
         "ftypmp42\0\0\0\0"sv,
         false},
        {"PK\3\4\x14\0\0\0"sv, false},
        {"\x1A\x45\xDF\xA3"sv, false},
        {"%PDF-1.7"sv, false},
        {""sv, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first));
        EXPECT_EQ(looksLikePictureFile(bytesOf(c.first)), c.picture);
    }
}

TEST(PictureSignature, TheSignaturesFitInTheBytesRead) {
    const std::vector<Rgb> pixels(4, Rgb{1, 2, 3});
    const ImageBytes bmp = encodeBmp24(2, 2, pixels);
    // Asserted first because taking first(n) of a shorter span is undefined.
    ASSERT_GE(bmp.size(), kPictureSignatureBytes);
    EXPECT_TRUE(looksLikePictureFile(bmp.bytes().first(kPictureSignatureBytes)));
    EXPECT_TRUE(
        looksLikePictureFile(bytesOf("\0\0\0\x18"
                                     "ftypheic"sv)));
}

}  // namespace
