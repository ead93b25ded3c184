#pragma once

// The drawing operations of a canvas as data, and which pixels a change from
// one frame of them to the next can touch. No platform header: built natively.

#include <vector>

#include "image/rect.h"
#include "platform/forms.h"

enum class CanvasOpKind { clear, ellipse, line, rectangle };

struct CanvasOp {
    CanvasOpKind kind = CanvasOpKind::clear;
    // clear: left, top, width, height; ellipse/rectangle: left, top, right,
    // bottom as given; line: x1, y1, x2, y2.
    int a = 0;
    int b = 0;
    int c = 0;
    int d = 0;
    BrushStyle brush = BrushStyle::hollow;

    friend bool operator==(const CanvasOp&, const CanvasOp&) = default;
};

// The box of an ellipse or rectangle with left <= right and top <= bottom.
Rect normalizedBox(const CanvasOp& op);

// Rectangles, inside `canvas`, that together hold every pixel `op` can touch.
std::vector<Rect> footprint(const CanvasOp& op, const Rect& canvas);

// Rectangles holding every pixel whose colour can differ between a canvas
// cleared and drawn with `before` and one cleared and drawn with `after`.
std::vector<Rect> changedArea(const std::vector<CanvasOp>& before,
                              const std::vector<CanvasOp>& after, const Rect& canvas);

// Fewer, larger rectangles covering at least `area`: two are joined when their
// bounding box adds at most `slack` pixels to what they cover apart.
std::vector<Rect> coalesce(std::vector<Rect> area, long long slack);

// a minus b, as up to four rectangles appended to `out`.
void subtract(const Rect& a, const Rect& b, std::vector<Rect>& out);
