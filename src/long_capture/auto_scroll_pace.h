#pragma once

// When 自动滚动 sends its next wheel notch and when it has reached the end of
// the page. A notch the page answers with new rows is followed by the next at
// once. A notch left unanswered for kNotchUnansweredMs (a busy page may answer
// late) is sent again; the page has ended only when kUnansweredNotchesAtEnd
// notches in a row went unanswered.
//
// A settled frame that changed but added no rows counts as unanswered, as one
// alike the last stitched does: what answers a notch is the page moving down,
// and a page whose end keeps changing (a blinking caret, a spinner, a clock)
// would otherwise be scrolled for ever. Before the wait is over such a frame
// is only waited past, as a read torn mid-way through an eased scroll is.

#include <cstdint>
#include <optional>

inline constexpr std::int64_t kNotchUnansweredMs = 700;
inline constexpr int kUnansweredNotchesAtEnd = 3;

enum class AutoScrollAction {
    wait,
    sendNotch,
    // The end of the page: the session finishes.
    end,
};

class AutoScrollPace {
  public:
    // A notch went to the page at `nowMs`.
    void notchSent(std::int64_t nowMs) { lastNotchMs_ = nowMs; }

    // A settled frame, other than the last stitched one, was stitched and
    // added `addedRows` rows.
    AutoScrollAction stitched(std::int32_t addedRows, std::int64_t nowMs);

    // A settled frame alike the last stitched one.
    AutoScrollAction alike(std::int64_t nowMs) { return noRows(nowMs); }

  private:
    AutoScrollAction noRows(std::int64_t nowMs);

    std::optional<std::int64_t> lastNotchMs_;
    int unanswered_ = 0;
};
