#pragma once

// When a read of the region is a frame to stitch: smooth scrolling eases for a
// while, and a frame read mid-way is neither where the page was nor where it
// goes. A frame is settled when two reads at least kSettleMs apart are equal;
// after kGiveUpMs of change the latest read is offered anyway, for the
// stitcher to take if it still overlaps.

#include <cstdint>
#include <optional>

#include "long_capture/frame.h"

inline constexpr std::int64_t kSettleMs = 16;
inline constexpr std::int64_t kGiveUpMs = 1000;

enum class Settling {
    // Read again in kSettleMs.
    readAgain,
    // This read is a settled frame.
    settled,
    // The region kept changing; this read is the one to try.
    gaveUp,
};

class FrameSettler {
  public:
    // Waiting for a frame starts with the first read after this.
    void restart() { previous_.reset(); }

    // A read of the region, by its hash (frameHash), at `nowMs`.
    Settling read(std::uint64_t hash, std::int64_t nowMs);

  private:
    struct Read {
        std::uint64_t hash = 0;
        std::int64_t ms = 0;
    };
    std::optional<Read> previous_;
    std::int64_t startMs_ = 0;
};

// All of a frame's pixels in one value, for the settling's comparisons.
std::uint64_t frameHash(const FrameView& frame);
