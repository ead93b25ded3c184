#include "platform/recognition_bands.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kScales[] = {2, 1.5, 1};
// A line within this many band pixels of a band's inner edge may be cut.
constexpr float kEdgeSlack = 2;

double widestScale(std::int32_t width, std::int32_t maxDimension) {
    for (double scale : kScales)
        if (width * scale <= maxDimension) return scale;
    return static_cast<double>(maxDimension) / width;
}

// The picture's rows at `scale` each fit the limit: no more rows than this.
std::int32_t rowsPerBand(double scale, std::int32_t maxDimension) {
    return std::max<std::int32_t>(1, static_cast<std::int32_t>(std::floor(maxDimension / scale)));
}

struct PictureLine {
    const FoundLine* line;
    float top;
    float bottom;
};

PictureLine inPicture(const FoundLine& line, const RowSpan& band, double scale) {
    const float top = band.top + static_cast<float>(line.top / scale);
    return {&line, top, top + static_cast<float>(line.height / scale)};
}

bool touchesInnerEdge(const PictureLine& line, const RowSpan& band, bool first, bool last,
                      double scale) {
    const float slack = static_cast<float>(kEdgeSlack / scale);
    return (!first && line.top <= band.top + slack) ||
           (!last && line.bottom >= band.bottom - slack);
}

// Lines that cover half the shorter of the two are one line seen twice.
bool sameRows(const PictureLine& a, const PictureLine& b) {
    const float common = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return common > 0 && 2 * common >= std::min(a.bottom - a.top, b.bottom - b.top);
}

}  // namespace

RecognitionPlan planRecognition(std::int32_t width, std::int32_t height,
                                std::int32_t maxDimension) {
    RecognitionPlan plan;
    if (width < 1 || height < 1 || maxDimension < 1) return plan;
    const bool small = width < kSmallPictureSide || height < kSmallPictureSide;
    plan.padding = small ? kSmallPicturePadding : 0;
    plan.width = width + 2 * plan.padding;
    plan.height = height + 2 * plan.padding;
    for (double scale : kScales) {
        if (plan.width * scale <= maxDimension && plan.height * scale <= maxDimension) {
            plan.scale = scale;
            plan.bands.push_back({0, plan.height});
            return plan;
        }
    }
    // Too tall or too wide even as it is: bands as wide as the limit allows,
    // a quarter of each seen again by the next, far more than a line of text.
    plan.scale = widestScale(plan.width, maxDimension);
    const std::int32_t rows = rowsPerBand(plan.scale, maxDimension);
    if (plan.height <= rows) {
        plan.bands.push_back({0, plan.height});
        return plan;
    }
    const std::int32_t step = std::max<std::int32_t>(1, rows - rows / 4);
    for (std::int32_t top = 0;; top += step) {
        if (top + rows >= plan.height) {
            plan.bands.push_back({plan.height - rows, plan.height});
            break;
        }
        plan.bands.push_back({top, top + rows});
    }
    return plan;
}

std::vector<std::wstring> linesOfBands(const RecognitionPlan& plan,
                                       std::span<const std::vector<FoundLine>> found) {
    std::vector<std::wstring> lines;
    std::vector<PictureLine> keptOfBandAbove;
    const std::size_t bands = std::min(plan.bands.size(), found.size());
    for (std::size_t i = 0; i < bands; ++i) {
        const RowSpan& band = plan.bands[i];
        std::vector<PictureLine> keptOfThisBand;
        for (const FoundLine& line : found[i]) {
            const PictureLine placed = inPicture(line, band, plan.scale);
            if (touchesInnerEdge(placed, band, i == 0, i + 1 == bands, plan.scale)) continue;
            if (std::any_of(keptOfBandAbove.begin(), keptOfBandAbove.end(),
                            [&](const PictureLine& above) { return sameRows(above, placed); }))
                continue;
            keptOfThisBand.push_back(placed);
            lines.push_back(line.text);
        }
        keptOfBandAbove = std::move(keptOfThisBand);
    }
    return lines;
}
