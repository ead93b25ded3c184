/*
 * Works out which canvas pixels can differ between two lists of drawing operations, so that only
 * those need redrawing. changedArea pairs the lists by position, skips equal pairs and collects
 * the footprints of the rest, with a cheaper path for two solid rectangles. Its result is clipped
 * to the canvas and may overlap; coalesce is a separate step that trades exactness for fewer
 * rectangles. Nothing here keeps state, and errors must lean towards too large an area, since a
 * missed pixel would stay stale.
 */
#include "platform/canvas_frame.h"

#include <algorithm>
#include <utility>

namespace {

// Pen strokes are one pixel wide; a margin of one pixel covers how a
// rasteriser may round the ends of a shape.
constexpr int kMargin = 1;

Rect grown(Rect r, int by) {
    return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

void addClipped(std::vector<Rect>& out, const Rect& r, const Rect& canvas) {
    Rect clipped = intersect(r, canvas);
    if (!clipped.empty()) out.push_back(clipped);
}

// The four edges of a box, each a strip wide enough for the outline.
void addOutline(std::vector<Rect>& out, const Rect& box, const Rect& canvas) {
    Rect outer = grown(box, kMargin);
    // The outline's own pixel plus the margin inside it: a box with top 10 gets a strip over rows
    // 9 to 11.
    int inset = 1 + kMargin;
    addClipped(out, {outer.left, outer.top, outer.right, box.top + inset}, canvas);
    addClipped(out, {outer.left, box.bottom - inset, outer.right, outer.bottom}, canvas);
    addClipped(out, {outer.left, outer.top, box.left + inset, outer.bottom}, canvas);
    addClipped(out, {box.right - inset, outer.top, outer.right, outer.bottom}, canvas);
}

bool isFilledRectangle(const CanvasOp& op) {
    return op.kind == CanvasOpKind::rectangle && op.brush == BrushStyle::solid;
}

// Two filled rectangles affect their interiors alike, so only the pixels in one
// interior and not the other, and both outlines, can differ.
void addFilledRectangleChange(std::vector<Rect>& out, const CanvasOp& before, const CanvasOp& after,
                              const Rect& canvas) {
    Rect a = normalizedBox(before);
    Rect b = normalizedBox(after);
    // Both directions are needed: one gives the pixels uncovered, the other those newly covered.
    // Widening {0,0,10,10} to {0,0,14,10} yields only {10,0,14,10}.
    std::vector<Rect> pieces;
    subtract(a, b, pieces);
    subtract(b, a, pieces);
    for (const Rect& piece : pieces) addClipped(out, grown(piece, kMargin), canvas);
    addOutline(out, a, canvas);
    addOutline(out, b, canvas);
}

}  // namespace

namespace {
long long areaOf(const Rect& r) {
    // Widened before multiplying, so the product of two large sides does not overflow int.
    return r.empty() ? 0 : static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
}
Rect boundingBox(const Rect& a, const Rect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}
}  // namespace

// Restarts from the first pair after every join, because the grown box may now be worth joining
// with one already passed over. Each join removes a rectangle, so the loop ends. Overlap counts
// twice in the sum, which makes overlapping rectangles join more readily.
std::vector<Rect> coalesce(std::vector<Rect> area, long long slack) {
    bool joined = true;
    while (joined) {
        joined = false;
        for (std::size_t i = 0; i < area.size() && !joined; ++i) {
            for (std::size_t j = i + 1; j < area.size(); ++j) {
                Rect box = boundingBox(area[i], area[j]);
                if (areaOf(box) > areaOf(area[i]) + areaOf(area[j]) + slack) continue;
                area[i] = box;
                area.erase(area.begin() + static_cast<std::ptrdiff_t>(j));
                joined = true;
                break;
            }
        }
    }
    return area;
}

// The strips above and below take a's full width and the side ones only the overlap's height, so
// no pieces overlap. {0,0,10,10} minus {4,4,6,6} gives areas 40, 40, 8 and 8; a covered entirely
// gives none.
void subtract(const Rect& a, const Rect& b, std::vector<Rect>& out) {
    if (a.empty()) return;
    Rect overlap = intersect(a, b);
    if (overlap.empty()) {
        out.push_back(a);
        return;
    }
    auto add = [&](Rect r) {
        if (!r.empty()) out.push_back(r);
    };
    add({a.left, a.top, a.right, overlap.top});
    add({a.left, overlap.bottom, a.right, a.bottom});
    add({a.left, overlap.top, overlap.left, overlap.bottom});
    add({overlap.right, overlap.top, a.right, overlap.bottom});
}

Rect normalizedBox(const CanvasOp& op) {
    return {std::min(op.a, op.c), std::min(op.b, op.d), std::max(op.a, op.c), std::max(op.b, op.d)};
}

std::vector<Rect> footprint(const CanvasOp& op, const Rect& canvas) {
    std::vector<Rect> out;
    switch (op.kind) {
        case CanvasOpKind::clear:
            addClipped(out, {op.a, op.b, op.a + op.c, op.b + op.d}, canvas);
            break;
        case CanvasOpKind::line: {
            // The far ends are included by adding one; otherwise a horizontal or vertical line
            // would have an empty box. From (5,7) to (20,7) it is {5,7,21,8}.
            Rect box{std::min(op.a, op.c), std::min(op.b, op.d), std::max(op.a, op.c) + 1,
                     std::max(op.b, op.d) + 1};
            addClipped(out, grown(box, kMargin), canvas);
            break;
        }
        case CanvasOpKind::ellipse:
            addClipped(out, grown(normalizedBox(op), kMargin), canvas);
            break;
        case CanvasOpKind::rectangle:
            if (op.brush == BrushStyle::solid)
                addClipped(out, grown(normalizedBox(op), kMargin), canvas);
            else
                addOutline(out, normalizedBox(op), canvas);
            break;
    }
    return out;
}

std::vector<Rect> changedArea(const std::vector<CanvasOp>& before,
                              const std::vector<CanvasOp>& after, const Rect& canvas) {
    std::vector<Rect> out;
    auto addFootprint = [&](const CanvasOp& op) {
        for (const Rect& r : footprint(op, canvas)) out.push_back(r);
    };
    // An operation inserted early shifts the later pairs, which then count as changed: a larger
    // area, but still a sufficient one.
    std::size_t common = std::min(before.size(), after.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (before[i] == after[i]) continue;
        if (isFilledRectangle(before[i]) && isFilledRectangle(after[i])) {
            addFilledRectangleChange(out, before[i], after[i], canvas);
        } else {
            addFootprint(before[i]);
            addFootprint(after[i]);
        }
    }
    for (std::size_t i = common; i < before.size(); ++i) addFootprint(before[i]);
    for (std::size_t i = common; i < after.size(); ++i) addFootprint(after[i]);
    return out;
}
