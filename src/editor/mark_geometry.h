#pragma once

// Where a mark is, for the pointer: hit tests, handles, moving and resizing.

#include <optional>
#include <vector>

#include "marks/marks.h"

// True when `point` lies on what the mark draws, within `tolerance` image pixels.
bool hitsMark(const Mark& mark, MarkPoint point, float tolerance);

// The topmost mark at `point`, as an index into `marks`.
std::optional<std::size_t> markAt(const std::vector<MarkRef>& marks, MarkPoint point,
                                  float tolerance);

// The points a selected mark can be resized by: a box's four corners, a line's
// two ends; strokes have none.
std::vector<MarkPoint> handlesOf(const Mark& mark);
std::optional<int> handleAt(const Mark& mark, MarkPoint point, float tolerance);
// The mark with handle `handle` dragged to `to`; a box's opposite corner stays.
Mark withHandleAt(const Mark& mark, int handle, MarkPoint to);

Mark translated(const Mark& mark, float dx, float dy);
