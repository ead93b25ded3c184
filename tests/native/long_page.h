#pragma once

// Synthetic pages for the long capture's tests: a tall document of known
// rows (lines of text-like glyphs from a seed, blank stretches, a repeated
// block), and the region showing it at a scroll offset with an optional fixed
// header and footer and a scroll bar whose thumb follows the offset.

#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace long_page {

constexpr std::uint32_t kPaper = 0xFFFFFF;
constexpr std::uint32_t kTrack = 0xE8E8E8;
constexpr std::uint32_t kThumb = 0x707070;
constexpr std::int32_t kThumbWidth = 12;

using Row = std::vector<std::uint32_t>;

// Glyphs whose strokes run down a few rows, as letters' do, so that a row is
// more like its neighbours than like rows further away.
inline void addTextLine(std::vector<Row>& rows, std::int32_t width, std::mt19937& random) {
    constexpr std::int32_t kLineRows = 14;
    constexpr std::int32_t kGapRows = 4;
    std::vector<Row> line(kLineRows, Row(static_cast<std::size_t>(width), kPaper));
    const std::uint32_t ink = 0x101010u * (random() % 4) + (random() % 2 ? 0x200000u : 0x000020u);
    for (std::int32_t x = 4; x + 7 < width - kThumbWidth - 4;) {
        const std::int32_t glyphWidth = 4 + static_cast<std::int32_t>(random() % 4);
        const std::int32_t top = static_cast<std::int32_t>(random() % 4);
        const std::int32_t bottom = kLineRows - static_cast<std::int32_t>(random() % 3);
        std::vector<bool> stroke(static_cast<std::size_t>(glyphWidth));
        for (auto&& on : stroke) on = random() % 2;
        for (std::int32_t y = top; y < bottom; ++y) {
            for (std::int32_t i = 0; i < glyphWidth; ++i) {
                if (random() % 10 < 3) stroke[i] = !stroke[i];
                if (stroke[i]) line[y][x + i] = ink;
            }
        }
        x += glyphWidth + 1 + static_cast<std::int32_t>(random() % 3);
    }
    for (Row& row : line) rows.push_back(std::move(row));
    for (std::int32_t i = 0; i < kGapRows; ++i) rows.emplace_back(width, kPaper);
}

// A document built from pieces, top first.
class Document {
  public:
    Document(std::int32_t width, std::uint32_t seed) : width_(width), random_(seed) {}

    Document& text(std::int32_t rows) {
        const std::size_t end = rows_.size() + rows;
        while (rows_.size() < end) addTextLine(rows_, width_, random_);
        rows_.resize(end);
        return *this;
    }
    Document& blank(std::int32_t rows) {
        rows_.insert(rows_.end(), rows, Row(width_, kPaper));
        return *this;
    }
    // `times` copies of a block of `period` rows of text.
    Document& repeated(std::int32_t period, std::int32_t times) {
        std::vector<Row> block;
        while (static_cast<std::int32_t>(block.size()) < period)
            addTextLine(block, width_, random_);
        block.resize(period);
        for (std::int32_t i = 0; i < times; ++i)
            rows_.insert(rows_.end(), block.begin(), block.end());
        return *this;
    }

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return static_cast<std::int32_t>(rows_.size()); }
    const Row& row(std::int32_t y) const { return rows_[y]; }

  private:
    std::int32_t width_;
    std::mt19937 random_;
    std::vector<Row> rows_;
};

// Fixed rows of their own colour and text.
inline std::vector<Row> fixedBar(std::int32_t width, std::int32_t rows, std::uint32_t seed) {
    std::vector<Row> bar;
    std::mt19937 random(seed);
    while (static_cast<std::int32_t>(bar.size()) < rows) addTextLine(bar, width, random);
    bar.resize(rows);
    for (Row& row : bar)
        for (std::uint32_t& pixel : row)
            if (pixel == kPaper) pixel = 0xD0E4F8;
    return bar;
}

struct Region {
    std::int32_t height = 0;
    std::vector<Row> header;
    std::vector<Row> footer;
    bool thumb = false;
};

// What the region shows with the document scrolled `offset` rows down.
inline std::vector<std::uint32_t> view(const Document& document, const Region& region,
                                       std::int32_t offset) {
    const std::int32_t width = document.width();
    const auto header = static_cast<std::int32_t>(region.header.size());
    const auto footer = static_cast<std::int32_t>(region.footer.size());
    const std::int32_t body = region.height - header - footer;
    std::vector<std::uint32_t> frame;
    frame.reserve(static_cast<std::size_t>(width) * region.height);
    auto put = [&](const Row& row) { frame.insert(frame.end(), row.begin(), row.end()); };
    for (const Row& row : region.header) put(row);
    for (std::int32_t y = 0; y < body; ++y) {
        const std::int32_t at = offset + y;
        put(at < document.height() ? document.row(at) : Row(width, kPaper));
    }
    for (const Row& row : region.footer) put(row);
    if (region.thumb) {
        const std::int32_t scrollable = std::max(1, document.height() - body);
        const std::int32_t thumbRows = std::max(8, body * body / std::max(body, document.height()));
        const std::int32_t thumbTop =
            header + (body - thumbRows) * std::min(offset, scrollable) / scrollable;
        for (std::int32_t y = header; y < header + body; ++y) {
            const bool onThumb = y >= thumbTop && y < thumbTop + thumbRows;
            for (std::int32_t x = width - kThumbWidth; x < width; ++x)
                frame[static_cast<std::size_t>(y) * width + x] = onThumb ? kThumb : kTrack;
        }
    }
    return frame;
}

// The pixel halfway between two, channel by channel, rounded up.
inline std::uint32_t average(std::uint32_t a, std::uint32_t b, double weightOfB) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const double mixed =
            (1 - weightOfB) * ((a >> shift) & 0xFF) + weightOfB * ((b >> shift) & 0xFF);
        out |= static_cast<std::uint32_t>(std::lround(mixed)) << shift;
    }
    return out;
}

// Two frames blended, as a page scrolled between two rows renders, or as a
// read torn between two frames shows.
inline std::vector<std::uint32_t> blend(std::span<const std::uint32_t> a,
                                        std::span<const std::uint32_t> b, double weightOfB) {
    std::vector<std::uint32_t> out(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) out[i] = average(a[i], b[i], weightOfB);
    return out;
}

}  // namespace long_page
