/*
 * Compares each read's hash with one kept earlier, and forgets it on settling or giving up, so the
 * next read starts a new wait.
 */
#include "long_capture/frame_settler.h"

#include "long_capture/shift_search.h"

Settling FrameSettler::read(std::uint64_t hash, std::int64_t nowMs) {
    if (!previous_) {
        previous_ = Read{hash, nowMs};
        startMs_ = nowMs;
        return Settling::readAgain;
    }
    // Equal reads at 0, 10 and 16 ms settle at 16, measured from the first.
    if (hash == previous_->hash && nowMs - previous_->ms >= kSettleMs) {
        previous_.reset();
        return Settling::settled;
    }
    // An equal read too soon keeps the earlier one, so the gap is measured from it.
    if (hash != previous_->hash) previous_ = Read{hash, nowMs};
    if (nowMs - startMs_ >= kGiveUpMs) {
        previous_.reset();
        return Settling::gaveUp;
    }
    return Settling::readAgain;
}

std::uint64_t frameHash(const FrameView& frame) {
    std::uint64_t hash = 0;
    // Multiplying after each row makes the rows' order count.
    for (std::uint64_t row : rowHashes(frame, {0, frame.width}))
        hash = (hash ^ row) * 0x9E3779B97F4A7C15ull + 1;
    return hash;
}
