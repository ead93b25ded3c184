#include "long_capture/shift_search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t kTwoPixelColours = (std::uint64_t{kColourBits} << 32) | kColourBits;

std::uint64_t mix(std::uint64_t lane, std::uint64_t value) {
    return (std::rotl(lane, 23) ^ value) * kMultiplier;
}

std::uint64_t finish(std::uint64_t value) {
    value ^= value >> 31;
    value *= 0xBF58476D1CE4E5B9ull;
    value ^= value >> 29;
    value *= 0x94D049BB133111EBull;
    return value ^ (value >> 32);
}

// Four lanes, so that the multiplies of one row do not wait on each other.
std::uint64_t hashPixels(const std::uint32_t* pixels, std::int32_t count) {
    std::array<std::uint64_t, 4> lanes{1, 2, 3, 4};
    std::int32_t x = 0;
    for (; x + 8 <= count; x += 8) {
        std::uint64_t words[4];
        std::memcpy(words, pixels + x, sizeof(words));
        for (int i = 0; i < 4; ++i) lanes[i] = mix(lanes[i], words[i] & kTwoPixelColours);
    }
    for (; x < count; ++x) lanes[0] = mix(lanes[0], pixels[x] & kColourBits);
    std::uint64_t hash = static_cast<std::uint64_t>(count);
    for (std::uint64_t lane : lanes) hash = mix(hash, lane);
    return finish(hash);
}

std::uint32_t brightness(std::uint32_t pixel) {
    return (pixel & 0xFF) + ((pixel >> 8) & 0xFF) + ((pixel >> 16) & 0xFF);
}

// Rows equal at the same place, from the top and from the bottom.
std::int32_t equalFromTop(const std::vector<std::uint64_t>& a,
                          const std::vector<std::uint64_t>& b) {
    std::int32_t rows = 0;
    while (rows < static_cast<std::int32_t>(a.size()) && a[rows] == b[rows]) ++rows;
    return rows;
}
std::int32_t equalFromBottom(const std::vector<std::uint64_t>& a,
                             const std::vector<std::uint64_t>& b) {
    std::int32_t rows = 0;
    const auto height = static_cast<std::int32_t>(a.size());
    while (rows < height && a[height - 1 - rows] == b[height - 1 - rows]) ++rows;
    return rows;
}

// Distinct values among the rows [begin, end), counted up to `enough`.
std::int32_t distinctRows(const std::vector<std::uint64_t>& rows, std::int32_t begin,
                          std::int32_t end, std::int32_t enough) {
    std::vector<std::uint64_t> seen;
    for (std::int32_t y = begin; y < end && static_cast<std::int32_t>(seen.size()) < enough; ++y)
        if (std::find(seen.begin(), seen.end(), rows[y]) == seen.end()) seen.push_back(rows[y]);
    return static_cast<std::int32_t>(seen.size());
}

struct Fit {
    std::int32_t shift = 0;
    std::int32_t footer = 0;
    std::int32_t distinct = 0;
};

// Where `later[y] == earlier[y + step]` over one run of rows [begin, end)
// whose rows above stayed in place (begin <= header) and whose rows below are
// new or stayed in place (end >= height - step - footer). The longest run wins.
std::optional<Fit> fitDown(const RowSignatures& earlierRows, const RowSignatures& laterRows,
                           std::int32_t step, std::int32_t header, std::int32_t footer) {
    const std::vector<std::uint64_t>& earlier = earlierRows.hashes;
    const std::vector<std::uint64_t>& later = laterRows.hashes;
    const auto height = static_cast<std::int32_t>(earlier.size());
    const std::int32_t rows = height - step;
    std::int32_t bestBegin = 0;
    std::int32_t bestEnd = -1;
    // A run must begin within the rows in place at the top.
    for (std::int32_t y = 0; y < rows && y <= header;) {
        if (later[y] != earlier[y + step]) {
            ++y;
            continue;
        }
        const std::int32_t begin = y;
        while (y < rows && later[y] == earlier[y + step]) ++y;
        if (y >= rows - footer && y - begin > bestEnd - bestBegin) {
            bestBegin = begin;
            bestEnd = y;
        }
    }
    // Rows that fit both moved and in place (the page's paper over a footer's
    // margin) are the footer's where the side columns say so: in place there,
    // and not moved.
    const std::vector<std::uint64_t>& earlierSides = earlierRows.sides;
    const std::vector<std::uint64_t>& laterSides = laterRows.sides;
    while (bestEnd - bestBegin > kMinOverlapRows && rows - bestEnd < footer) {
        const std::int32_t overFooter = bestEnd - 1 + step;
        if (laterSides[overFooter] != earlierSides[overFooter] ||
            laterSides[bestEnd - 1] == earlierSides[overFooter])
            break;
        --bestEnd;
    }
    if (bestEnd - bestBegin < kMinOverlapRows) return std::nullopt;
    return Fit{step, rows - bestEnd, distinctRows(later, bestBegin, bestEnd, kMinDistinctRows)};
}

Shift choose(const std::vector<Fit>& fits, std::optional<std::int32_t> lastStep) {
    std::vector<Fit> strong;
    for (const Fit& fit : fits)
        if (fit.distinct >= kMinDistinctRows) strong.push_back(fit);
    if (strong.empty()) return {fits.empty() ? ShiftKind::none : ShiftKind::ambiguous};
    if (strong.size() > 1) {
        if (!lastStep) return {ShiftKind::ambiguous};
        auto distance = [&](const Fit& fit) { return std::abs(fit.shift - *lastStep); };
        std::sort(strong.begin(), strong.end(),
                  [&](const Fit& a, const Fit& b) { return distance(a) < distance(b); });
        if (distance(strong[0]) == distance(strong[1])) return {ShiftKind::ambiguous};
    }
    return {ShiftKind::moved, strong[0].shift, strong[0].footer};
}

}  // namespace

ComparedColumns comparedColumns(std::int32_t width) {
    const std::int32_t strip = std::min(40, width / 8);
    return {strip, width - strip};
}

std::vector<std::uint64_t> rowHashes(const FrameView& frame, ComparedColumns columns) {
    std::vector<std::uint64_t> hashes(static_cast<std::size_t>(frame.height));
    for (std::int32_t y = 0; y < frame.height; ++y)
        hashes[y] = hashPixels(frame.row(y).data() + columns.begin, columns.end - columns.begin);
    return hashes;
}

RowSignatures rowSignatures(const FrameView& frame, ComparedColumns columns) {
    RowSignatures rows{rowHashes(frame, columns), {}, {}, {}};
    rows.sides.resize(rows.hashes.size());
    for (std::int32_t y = 0; y < frame.height; ++y) {
        const std::uint32_t* row = frame.row(y).data();
        rows.sides[y] = mix(hashPixels(row, columns.begin),
                            hashPixels(row + columns.end, frame.width - columns.end));
    }
    return rows;
}

void addProjections(const FrameView& frame, ComparedColumns columns, RowSignatures& rows) {
    if (!rows.sums.empty()) return;
    rows.sums.resize(static_cast<std::size_t>(frame.height));
    rows.bands.resize(static_cast<std::size_t>(frame.height) * kProjectionBands);
    const std::int32_t width = columns.end - columns.begin;
    for (std::int32_t y = 0; y < frame.height; ++y) {
        const std::uint32_t* pixels = frame.row(y).data() + columns.begin;
        std::uint32_t* bands = rows.bands.data() + static_cast<std::size_t>(y) * kProjectionBands;
        std::uint32_t sum = 0;
        for (int band = 0; band < kProjectionBands; ++band) {
            const std::int32_t begin = width * band / kProjectionBands;
            const std::int32_t end = width * (band + 1) / kProjectionBands;
            std::uint32_t bandSum = 0;
            for (std::int32_t x = begin; x < end; ++x) bandSum += brightness(pixels[x]);
            bands[band] = bandSum;
            sum += bandSum;
        }
        rows.sums[y] = sum;
    }
}

Shift findExactShift(const RowSignatures& last, const RowSignatures& next,
                     std::optional<std::int32_t> lastStep) {
    const std::int32_t height = last.height();
    const std::int32_t header = equalFromTop(last.hashes, next.hashes);
    if (header == height) return {ShiftKind::same};
    const std::int32_t footer = equalFromBottom(last.hashes, next.hashes);
    std::vector<Fit> fits;
    for (std::int32_t step = 1; step <= height - kMinOverlapRows; ++step) {
        if (std::optional<Fit> down = fitDown(last, next, step, header, footer))
            fits.push_back(*down);
        // Scrolled back: the earlier frame's rows are found lower in this one.
        if (std::optional<Fit> up = fitDown(next, last, step, header, footer)) {
            up->shift = -step;
            fits.push_back(*up);
        }
    }
    return choose(fits, lastStep);
}

namespace {

struct Overlap {
    std::int32_t begin = 0;  // in the next frame
    std::int32_t end = 0;
};

// The next frame's rows that face the last frame's rows `shift` further down,
// between the rows that stayed in place.
Overlap overlapOf(std::int32_t shift, std::int32_t height, std::int32_t header,
                  std::int32_t footer) {
    if (shift >= 0) return {header, height - footer - shift};
    return {header - shift, height - footer};
}

double meanDifference(const RowSignatures& last, const RowSignatures& next, std::int32_t shift,
                      Overlap overlap, bool bands) {
    std::int64_t total = 0;
    auto distance = [](std::uint32_t a, std::uint32_t b) {
        return static_cast<std::int64_t>(a > b ? a - b : b - a);
    };
    if (!bands) {
        for (std::int32_t y = overlap.begin; y < overlap.end; ++y)
            total += distance(next.sums[y], last.sums[y + shift]);
    } else {
        for (std::int32_t y = overlap.begin; y < overlap.end; ++y) {
            const std::uint32_t* a =
                next.bands.data() + static_cast<std::size_t>(y) * kProjectionBands;
            const std::uint32_t* b =
                last.bands.data() + static_cast<std::size_t>(y + shift) * kProjectionBands;
            for (int band = 0; band < kProjectionBands; ++band) total += distance(a[band], b[band]);
        }
    }
    return static_cast<double>(total) / (overlap.end - overlap.begin);
}

struct Scored {
    std::int32_t shift = 0;
    double score = 0;
};

// How closely rows of `target` (row y + targetShift) are a blend of rows
// y + first and y + second of `source`: the weight of the second that fits
// best (least squares), and the root mean square of what that blend leaves and
// of the plain difference to the first, in brightness levels (of 765). Every
// kBlendRowStep-th row of `rows` is looked at, in one pass.
constexpr std::int32_t kBlendRowStep = 8;
struct BlendFit {
    double weight = 0;
    double residual = 0;
    double difference = 0;
};
BlendFit fitBlend(const FrameView& target, std::int32_t targetShift, const FrameView& source,
                  std::int32_t first, std::int32_t second, Overlap rows) {
    const ComparedColumns columns = comparedColumns(target.width);
    double toTargets = 0;  // sums over the pixels of (target - first)^2,
    double cross = 0;      // (target - first)(second - first)
    double toSeconds = 0;  // and (second - first)^2
    double count = 0;
    for (std::int32_t y = rows.begin; y < rows.end; y += kBlendRowStep) {
        const std::uint32_t* c = target.row(y + targetShift).data();
        const std::uint32_t* a = source.row(y + first).data();
        const std::uint32_t* b = source.row(y + second).data();
        std::int64_t rowTargets = 0;
        std::int64_t rowCross = 0;
        std::int64_t rowSeconds = 0;
        for (std::int32_t x = columns.begin; x < columns.end; ++x) {
            const std::int32_t base = static_cast<std::int32_t>(brightness(a[x]));
            const std::int32_t toTarget = static_cast<std::int32_t>(brightness(c[x])) - base;
            const std::int32_t toSecond = static_cast<std::int32_t>(brightness(b[x])) - base;
            rowTargets += toTarget * toTarget;
            rowCross += toTarget * toSecond;
            rowSeconds += toSecond * toSecond;
        }
        toTargets += static_cast<double>(rowTargets);
        cross += static_cast<double>(rowCross);
        toSeconds += static_cast<double>(rowSeconds);
        count += columns.end - columns.begin;
    }
    BlendFit fit;
    fit.weight = toSeconds > 0 ? std::clamp(cross / toSeconds, 0.0, 1.0) : 0;
    const double left = toTargets - 2 * fit.weight * cross + fit.weight * fit.weight * toSeconds;
    fit.residual = std::sqrt(std::max(left, 0.0) / std::max(count, 1.0));
    fit.difference = std::sqrt(toTargets / std::max(count, 1.0));
    return fit;
}

// A best shift must stand out this much from any other not beside it.
constexpr double kStandOut = 0.6;
// Shifts kept from the sums' comparison for the bands' one.
constexpr std::size_t kCandidates = 16;
// A blend leaving more than this of the plain difference is no blend.
constexpr double kBlendResidual = 0.35;
// Brightness levels (of 765) a blend may leave anyway: rounding.
constexpr double kRoundingLevels = 3;

std::optional<std::int32_t> nearest(const std::vector<Scored>& near,
                                    std::optional<std::int32_t> lastStep) {
    if (near.size() == 1) return near[0].shift;
    if (!lastStep) return std::nullopt;
    std::vector<Scored> sorted = near;
    auto distance = [&](const Scored& s) { return std::abs(s.shift - *lastStep); };
    std::sort(sorted.begin(), sorted.end(),
              [&](const Scored& a, const Scored& b) { return distance(a) < distance(b); });
    if (distance(sorted[0]) == distance(sorted[1])) return std::nullopt;
    return sorted[0].shift;
}

}  // namespace

Shift findTolerantShift(const FrameView& last, RowSignatures& lastRows, const FrameView& next,
                        RowSignatures& nextRows, ShiftHistory history) {
    const std::int32_t height = last.height;
    addProjections(last, comparedColumns(last.width), lastRows);
    addProjections(next, comparedColumns(next.width), nextRows);
    const std::int32_t header = equalFromTop(lastRows.hashes, nextRows.hashes);
    if (header == height) return {ShiftKind::same};
    std::int32_t footer = equalFromBottom(lastRows.hashes, nextRows.hashes);
    if (history.footer) footer = std::min(footer, *history.footer);
    const std::int32_t body = height - header - footer;
    // One row either way is left for the pixel check.
    const std::int32_t widest = body - kMinOverlapRows - 1;
    if (widest < 1) return {ShiftKind::none};

    std::vector<Scored> bySums;
    for (std::int32_t shift = -widest; shift <= widest; ++shift) {
        if (shift == 0) continue;
        bySums.push_back({shift, meanDifference(lastRows, nextRows, shift,
                                                overlapOf(shift, height, header, footer), false)});
    }
    std::sort(bySums.begin(), bySums.end(),
              [](const Scored& a, const Scored& b) { return a.score < b.score; });
    bySums.resize(std::min(bySums.size(), kCandidates));
    // Where a repeating stretch makes many shifts alike, the last step may not
    // be among the best by sums alone.
    if (history.lastStep) {
        for (std::int32_t shift = *history.lastStep - 1; shift <= *history.lastStep + 1; ++shift) {
            const bool known = std::any_of(bySums.begin(), bySums.end(),
                                           [&](const Scored& s) { return s.shift == shift; });
            if (shift != 0 && std::abs(shift) <= widest && !known) bySums.push_back({shift, 0});
        }
    }
    std::vector<Scored> byBands;
    for (const Scored& candidate : bySums)
        byBands.push_back(
            {candidate.shift,
             meanDifference(lastRows, nextRows, candidate.shift,
                            overlapOf(candidate.shift, height, header, footer), true)});
    std::sort(byBands.begin(), byBands.end(),
              [](const Scored& a, const Scored& b) { return a.score < b.score; });

    // The shifts as good as the best, one of each pair of neighbours.
    std::vector<Scored> near;
    for (const Scored& candidate : byBands) {
        if (candidate.score * kStandOut > byBands[0].score) continue;
        bool beside = false;
        for (const Scored& kept : near) beside |= std::abs(kept.shift - candidate.shift) <= 2;
        if (!beside) near.push_back(candidate);
    }
    const std::optional<std::int32_t> chosen = nearest(near, history.lastStep);
    if (!chosen) return {ShiftKind::ambiguous};

    // The pixels: how the two frames blend at the chosen shift and a
    // neighbour. A page between two rows shows each row as a blend of two; the
    // earlier frame may be the blended one as well as the later.
    auto inner = [&](std::int32_t shift) {
        const Overlap rows = overlapOf(shift, height, header, footer);
        return Overlap{rows.begin + 1, rows.end - 1};
    };
    const std::int32_t best = *chosen;
    std::optional<BlendFit> blend;
    double fraction = best;
    for (std::int32_t side : {-1, 1}) {
        const BlendFit nextBlended = fitBlend(next, 0, last, best, best + side, inner(best));
        const BlendFit lastBlended = fitBlend(last, best, next, 0, side, inner(best));
        for (const auto& [fit, moved] : {std::pair{nextBlended, nextBlended.weight * side},
                                         std::pair{lastBlended, -lastBlended.weight * side}}) {
            if (!blend || fit.residual < blend->residual) {
                blend = fit;
                fraction = best + moved;
            }
        }
    }
    if (blend->residual > kRoundingLevels && blend->residual > kBlendResidual * blend->difference)
        return {ShiftKind::none};
    std::int32_t rows = static_cast<std::int32_t>(std::lround(fraction));
    // Halfway: the step nearest the last one.
    const double below = std::floor(fraction);
    if (std::abs(fraction - below - 0.5) < 0.05) {
        rows = static_cast<std::int32_t>(below);
        if (history.lastStep &&
            std::abs(rows + 1 - *history.lastStep) < std::abs(rows - *history.lastStep))
            ++rows;
    }
    if (rows == 0) return {ShiftKind::none};
    return {ShiftKind::moved, rows, footer, true};
}

Shift findShift(const FrameView& last, RowSignatures& lastRows, const FrameView& next,
                RowSignatures& nextRows, ShiftHistory history) {
    const Shift exact = findExactShift(lastRows, nextRows, history.lastStep);
    if (exact.kind != ShiftKind::none) return exact;
    return findTolerantShift(last, lastRows, next, nextRows, history);
}
