#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// How a picture is handed to a recognizer that takes at most `maxDimension`
// pixels each way: small text recognizes better enlarged, a very small picture
// better with a margin, and a picture taller than the limit (a long capture)
// goes in overlapping bands, none refused.

// Rows [top, bottom) of the padded picture.
struct RowSpan {
    std::int32_t top = 0;
    std::int32_t bottom = 0;
};

struct RecognitionPlan {
    // Pixels of the picture's edge colour added on every side.
    std::int32_t padding = 0;
    // The padded picture's size.
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Each band is enlarged by this before it is recognized.
    double scale = 1;
    // Top first; neighbours overlap, and each fits the limit once scaled.
    std::vector<RowSpan> bands;
};

inline constexpr std::int32_t kSmallPictureSide = 64;
inline constexpr std::int32_t kSmallPicturePadding = 8;

// Nothing (no bands) for a picture without pixels or a limit below 1.
RecognitionPlan planRecognition(std::int32_t width, std::int32_t height, std::int32_t maxDimension);

// A line as a band's recognizer found it, in the band's scaled pixels.
struct FoundLine {
    std::wstring text;
    float top = 0;
    float height = 0;
};

// The lines of every band (`found[i]` for `plan.bands[i]`) in the picture's
// order, each once: a line the overlap of two bands gives twice is kept from
// the upper band, and a line cut by a band's inner edge from the band that
// holds it whole.
std::vector<std::wstring> linesOfBands(const RecognitionPlan& plan,
                                       std::span<const std::vector<FoundLine>> found);
