/*
 * Builds one tall picture from overlapping frames of a region. add() has findShift tell how far
 * the page moved, corrects the footer, then copies the rows that came into view to the end of the
 * bands. Footer rows are held in last_ alone, so row() reads from two places, and last_ may be
 * replaced only after setFooter has taken what it needs from it. rows_, footer_ and above_ have to
 * change in step, since the height and the next frame's place follow from them.
 */
#include "long_capture/stitcher.h"

#include <algorithm>
#include <cstring>

#include "image/pixels32.h"

namespace {
// Bands this large are handed to the system apart from the heap (Windows'
// heap does so above about 1 MiB), so that a band let go of is memory given back.
constexpr std::size_t kBandBytes = 2 << 20;
}  // namespace

// A band holds as many rows as fit in kBandBytes: at width 1000, 2097152 / 4000 gives 524. The
// width must not be 0, as it divides here.
Stitcher::Stitcher(std::int32_t width, std::int32_t height, std::int32_t limit)
    : width_(width),
      regionHeight_(height),
      limit_(static_cast<std::int32_t>(std::min<std::int64_t>(limit, tallestPicture(width)))),
      bandRows_(std::max<std::int32_t>(
          16, static_cast<std::int32_t>(kBandBytes / (4 * static_cast<std::size_t>(width))))) {}

std::span<const std::uint32_t> Stitcher::row(std::int32_t y) const {
    // With 800-row frames, a footer of 50 and rows_ at 2000, y = 2010 is row 760 of the last
    // frame.
    if (y >= rows_) return lastFrame().row(regionHeight_ - footer_ + (y - rows_));
    return {bands_[y / bandRows_].get() + static_cast<std::size_t>(y % bandRows_) * width_,
            static_cast<std::size_t>(width_)};
}

// The row returned is uninitialised memory already counted in rows_, so the caller must fill all
// of it.
std::span<std::uint32_t> Stitcher::appendRow() {
    if (rows_ % bandRows_ == 0 && rows_ / bandRows_ == static_cast<std::int32_t>(bands_.size()))
        bands_.push_back(std::make_unique_for_overwrite<std::uint32_t[]>(
            static_cast<std::size_t>(bandRows_) * width_));
    std::uint32_t* start =
        bands_[rows_ / bandRows_].get() + static_cast<std::size_t>(rows_ % bandRows_) * width_;
    ++rows_;
    return {start, static_cast<std::size_t>(width_)};
}

void Stitcher::appendRows(const FrameView& frame, std::int32_t begin, std::int32_t end) {
    for (std::int32_t y = begin; y < end; ++y) {
        // Tested before each row, so a picture that ends exactly at the limit is not marked; the
        // first row without room sets atLimit_.
        if (height() >= limit_) {
            atLimit_ = true;
            return;
        }
        std::span<const std::uint32_t> source = frame.row(y);
        std::memcpy(appendRow().data(), source.data(), source.size_bytes());
    }
}

void Stitcher::dropRows(std::int32_t count) {
    rows_ -= std::min(count, rows_);
    // Rounds up to keep a part-filled last band: at 524 rows a band, 1000 rows need two.
    bands_.resize(static_cast<std::size_t>((rows_ + bandRows_ - 1) / bandRows_));
}

std::int32_t Stitcher::reveal(const FrameView& frame, std::int32_t begin, std::int32_t end) {
    const std::int32_t count = end - begin;
    // Rows the picture already has are used up first: with above_ at 120, a reveal of 200 rows
    // appends the last 80, while one of 100 appends none and leaves above_ at 20.
    if (above_ >= count) {
        above_ -= count;
        return 0;
    }
    begin += above_;
    above_ = 0;
    const std::int32_t before = rows_;
    appendRows(frame, begin, end);
    return rows_ - before;
}

// The footer's height can change: rows that stayed in place at one step (a
// blank stretch above a footer) move at the next.
void Stitcher::setFooter(std::int32_t footer) {
    if (footer > footer_) {
        // The last frame's rows just above its old footer are footer now.
        if (above_ == 0)
            dropRows(footer - footer_);
        else
            above_ += footer - footer_;
        footer_ = footer;
    } else if (footer < footer_) {
        const std::int32_t oldFooter = footer_;
        // Lowered before reveal(), because appendRows counts footer_ in height() and would
        // otherwise meet the limit too soon.
        footer_ = footer;
        reveal(lastFrame(), regionHeight_ - oldFooter, regionHeight_ - footer);
    }
}

StitchStep Stitcher::add(const FrameView& frame) {
    if (frame.width != width_ || frame.height != regionHeight_ ||
        frame.pixels.size() != static_cast<std::size_t>(width_) * regionHeight_)
        return {StitchKind::wrongSize};
    if (atLimit_) return {StitchKind::limitReached};
    RowSignatures rows = rowSignatures(frame, comparedColumns(width_));
    if (last_.empty()) {
        appendRows(frame, 0, regionHeight_);
        last_.assign(frame.pixels.begin(), frame.pixels.end());
        lastRows_ = std::move(rows);
        return {StitchKind::started, 0, rows_};
    }
    // The footer is known once the page has moved.
    const std::optional<std::int32_t> footer =
        lastStep_ ? std::optional<std::int32_t>(footer_) : std::nullopt;
    const Shift shift = findShift(lastFrame(), lastRows_, frame, rows, {lastStep_, footer});
    if (shift.kind == ShiftKind::same) return {StitchKind::same};
    if (shift.kind == ShiftKind::ambiguous) return {StitchKind::tooAlike};
    if (shift.kind != ShiftKind::moved) return {StitchKind::notMatched};

    const std::int32_t before = height();
    // Needs last_ to be the earlier frame still. Say an 800-row first frame is followed by a move
    // of 100 with a footer of 50: 50 rows leave the bands, rows 650 to 749 of the new frame join
    // them, and the height goes from 800 to 900.
    setFooter(shift.footer);
    StitchStep step{StitchKind::added, shift.rows, 0, shift.tolerant};
    if (shift.rows > 0) {
        reveal(frame, regionHeight_ - footer_ - shift.rows, regionHeight_ - footer_);
    } else {
        above_ -= shift.rows;
        step.kind = StitchKind::scrolledBack;
    }
    step.addedRows = height() - before;
    last_.assign(frame.pixels.begin(), frame.pixels.end());
    lastRows_ = std::move(rows);
    lastStep_ = shift.rows;
    if (atLimit_) step.kind = StitchKind::limitReached;
    return step;
}

ImageBytes Stitcher::toBmp() const {
    if (height() == 0) return {};
    return bmp24FromPixel32Rows(width_, height(), [this](std::int32_t y) { return row(y); });
}

// Works only while rows are asked for from the bottom up, since reading a row frees the bands
// after its own. The stitcher is reset even when the result is empty, so a failed take cannot be
// repeated.
ImageBytes Stitcher::takeBmp() {
    if (height() == 0) return {};
    ImageBytes bmp = bmp24FromPixel32Rows(width_, height(), [this](std::int32_t y) {
        // The bands below this row are written.
        if (y < rows_) bands_.resize(static_cast<std::size_t>(y / bandRows_ + 1));
        return row(y);
    });
    *this = Stitcher(width_, regionHeight_, limit_);
    return bmp;
}

PreviewStrip Stitcher::preview(std::int32_t maxWidth, std::int32_t maxHeight) const {
    if (height() == 0 || maxWidth < 1 || maxHeight < 1) return {};
    const double scale = std::min(
        {1.0, static_cast<double>(maxWidth) / width_, static_cast<double>(maxHeight) / height()});
    PreviewStrip strip;
    // A very tall picture could shrink to no width at all, hence the floor of one pixel.
    strip.size = {std::max(1, static_cast<int>(width_ * scale)),
                  std::max(1, static_cast<int>(height() * scale))};
    strip.pixels.resize(static_cast<std::size_t>(strip.size.width) * strip.size.height);
    for (int y = 0; y < strip.size.height; ++y) {
        std::span<const std::uint32_t> source = row(
            static_cast<std::int32_t>(static_cast<std::int64_t>(y) * height() / strip.size.height));
        for (int x = 0; x < strip.size.width; ++x)
            strip.pixels[static_cast<std::size_t>(y) * strip.size.width + x] =
                source[static_cast<std::int64_t>(x) * width_ / strip.size.width];
    }
    return strip;
}
