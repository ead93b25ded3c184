#include "long_capture/auto_scroll_pace.h"

AutoScrollAction AutoScrollPace::stitched(std::int32_t addedRows, std::int64_t nowMs) {
    if (addedRows <= 0) return noRows(nowMs);
    unanswered_ = 0;
    return AutoScrollAction::sendNotch;
}

AutoScrollAction AutoScrollPace::noRows(std::int64_t nowMs) {
    if (!lastNotchMs_ || nowMs - *lastNotchMs_ < kNotchUnansweredMs) return AutoScrollAction::wait;
    // Counted once: until the notch sent again, no frame finds it older.
    lastNotchMs_.reset();
    return ++unanswered_ >= kUnansweredNotchesAtEnd ? AutoScrollAction::end
                                                    : AutoScrollAction::sendNotch;
}
