#pragma once

// Where the content of a scrolling region moved between two reads of it.
//
// Exact first: every row gets a hash of its middle columns (the side strips,
// where a scroll bar's thumb moves on its own, are left out) and one of the
// strips. A shift fits when one run of rows equals the last frame's rows that
// far away, with only rows in place above it (a fixed header) and only new
// rows or rows in place below it (a fixed footer); the longest run gives the
// smallest footer, and rows the middle columns cannot place (paper above a
// footer's margin) go to the footer where the strips say they stayed. A fit
// must hold enough distinct rows that a blank or repeating stretch cannot
// pass for it; of several, the one nearest the last step wins, and with no
// step yet, none. Pages that scroll by fractions of a pixel match no shift
// exactly: then row projections (brightness summed whole and in column
// bands) are compared by their sums of absolute differences over every
// shift, the best must stand out from all but its neighbours (or be the one
// nearest the last step), and it and its neighbours are checked pixel by
// pixel as a blend of two rows of either frame; a read that is no such blend
// (torn between two offsets, or another page) fits nothing.

#include <cstdint>
#include <optional>
#include <vector>

#include "long_capture/frame.h"

// The columns that are compared: the region less a strip at each side.
struct ComparedColumns {
    std::int32_t begin = 0;
    std::int32_t end = 0;
};
ComparedColumns comparedColumns(std::int32_t width);

inline constexpr int kProjectionBands = 128;

// What the search keeps of a frame: one hash a row over the compared columns
// and one over the side strips, and once the tolerant comparison needs them, one sum and
// kProjectionBands band sums a row of the pixels' brightness.
struct RowSignatures {
    std::vector<std::uint64_t> hashes;
    std::vector<std::uint64_t> sides;
    std::vector<std::uint32_t> sums;
    std::vector<std::uint32_t> bands;  // height * kProjectionBands
    std::int32_t height() const { return static_cast<std::int32_t>(hashes.size()); }
};

std::vector<std::uint64_t> rowHashes(const FrameView& frame, ComparedColumns columns);
// The hashes of both; the projections are added when needed.
RowSignatures rowSignatures(const FrameView& frame, ComparedColumns columns);
void addProjections(const FrameView& frame, ComparedColumns columns, RowSignatures& rows);

// A fit needs this many rows in its overlap, and this many distinct among them.
inline constexpr std::int32_t kMinOverlapRows = 16;
inline constexpr std::int32_t kMinDistinctRows = 8;

enum class ShiftKind {
    // The compared columns are equal: nothing moved.
    same,
    // The content moved up by `shift` rows (down when negative).
    moved,
    // Shifts fit, but over rows too alike (blank or repeating) to tell which.
    ambiguous,
    // No shift fits.
    none,
};

struct Shift {
    ShiftKind kind = ShiftKind::none;
    std::int32_t rows = 0;
    // Rows at the bottom that stayed in place while the rest moved.
    std::int32_t footer = 0;
    // Found by the tolerant comparison, not row for row.
    bool tolerant = false;
};

// Exact rows only. `lastStep` breaks ties among fits.
Shift findExactShift(const RowSignatures& last, const RowSignatures& next,
                     std::optional<std::int32_t> lastStep);

// What the search knows before it looks: the last step taken, which breaks
// ties, and the footer found so far, which the tolerant comparison keeps
// while those rows stay in place.
struct ShiftHistory {
    std::optional<std::int32_t> lastStep;
    std::optional<std::int32_t> footer;
};

// The tolerant comparison, for when no shift fits exactly; it adds the
// frames' projections to their signatures and needs the frames themselves for
// its pixel check.
Shift findTolerantShift(const FrameView& last, RowSignatures& lastRows, const FrameView& next,
                        RowSignatures& nextRows, ShiftHistory history);

// Both in turn: exact, then tolerant when no shift fits exactly.
Shift findShift(const FrameView& last, RowSignatures& lastRows, const FrameView& next,
                RowSignatures& nextRows, ShiftHistory history);
