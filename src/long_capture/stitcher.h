#pragma once

// A long capture's picture, stitched from settled frames of one region.
//
// The picture is the first frame's rows, then each later frame's newly
// revealed rows, then the footer: rows at the bottom of the region that stayed
// in place while the rest moved, taken once, from the last frame. A fixed
// header is in the first frame and never added again. Scrolling back up adds
// nothing: the stitcher remembers how far above the picture's end the region
// is and adds rows again only below it. It keeps the picture (in bands of
// rows, so that it grows without being copied) and the last frame, no other.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "image/image_bytes.h"
#include "image/picture_size_rule.h"
#include "image/rect.h"
#include "long_capture/frame.h"
#include "long_capture/shift_search.h"

// The tallest picture the size rule allows; a page wider than 4096 pixels
// stops sooner, where the rule's pixel budget ends.
inline constexpr std::int32_t kMaxStitchedHeight = kLargestPictureSide;

enum class StitchKind {
    // The first frame: the whole of it.
    started,
    // The page moved down: `addedRows` new rows (0 while it comes back over
    // rows already stitched).
    added,
    // The page moved up: nothing is added.
    scrolledBack,
    // Equal to the last frame. Scrolling by itself, the end of the page.
    same,
    // No shift fits (a read torn mid-ease, another page): the frame is left
    // out and the next is matched against the last one.
    notMatched,
    // Shifts fit, but over rows too alike (blank, or a repeated block with no
    // step before to go by) to tell which: left out the same way.
    tooAlike,
    // The picture is as tall as it may be; nothing more is added.
    limitReached,
    // Not the region's size.
    wrongSize,
};

struct StitchStep {
    StitchKind kind = StitchKind::notMatched;
    std::int32_t shift = 0;
    std::int32_t addedRows = 0;
    bool tolerant = false;
};

// A shrunk copy of the picture, for the bar.
struct PreviewStrip {
    Size size;
    std::vector<std::uint32_t> pixels;  // top-down, as the frames
};

class Stitcher {
  public:
    Stitcher(std::int32_t width, std::int32_t height, std::int32_t limit = kMaxStitchedHeight);

    StitchStep add(const FrameView& frame);

    std::int32_t width() const { return width_; }
    // The picture's height, its footer included.
    std::int32_t height() const { return rows_ + footer_; }
    bool atLimit() const { return atLimit_; }
    std::span<const std::uint32_t> row(std::int32_t y) const;

    // The picture as a 24-bit BMP; empty before the first frame or when the
    // memory cannot be had.
    ImageBytes toBmp() const;
    // The same, letting go of each band of rows once it is written, so that
    // the picture is held about once; the stitcher is left empty.
    ImageBytes takeBmp();

    // The picture shrunk, nearest pixel, to fit within maxWidth x maxHeight
    // (never enlarged); empty before the first frame.
    PreviewStrip preview(std::int32_t maxWidth, std::int32_t maxHeight) const;

  private:
    std::span<std::uint32_t> appendRow();
    void appendRows(const FrameView& frame, std::int32_t begin, std::int32_t end);
    void dropRows(std::int32_t count);
    // Rows [begin, end) of `frame` come into view below the region's last rows.
    std::int32_t reveal(const FrameView& frame, std::int32_t begin, std::int32_t end);
    void setFooter(std::int32_t footer);
    FrameView lastFrame() const { return {width_, regionHeight_, last_}; }

    std::int32_t width_;
    std::int32_t regionHeight_;
    std::int32_t limit_;
    std::int32_t bandRows_;
    std::vector<std::unique_ptr<std::uint32_t[]>> bands_;
    std::int32_t rows_ = 0;  // above the footer
    std::int32_t footer_ = 0;
    // How far the last frame's rows above its footer end above the picture's.
    std::int32_t above_ = 0;
    bool atLimit_ = false;
    std::vector<std::uint32_t> last_;
    RowSignatures lastRows_;
    std::optional<std::int32_t> lastStep_;
};
