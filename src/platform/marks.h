#pragma once

// The editor's marks as data: what the document model edits and the platform's
// renderer draws. Coordinates are image pixels. No platform header.

#include <memory>
#include <variant>
#include <vector>

#include "platform/canvas_frame.h"
#include "platform/forms.h"

struct MarkPoint {
    float x = 0;
    float y = 0;
    friend bool operator==(const MarkPoint&, const MarkPoint&) = default;
};

// Boxes keep the two corners as dragged, in either order.
struct RectangleMark {
    MarkPoint corner1;
    MarkPoint corner2;
    friend bool operator==(const RectangleMark&, const RectangleMark&) = default;
};
struct EllipseMark {
    MarkPoint corner1;
    MarkPoint corner2;
    friend bool operator==(const EllipseMark&, const EllipseMark&) = default;
};
struct LineMark {
    MarkPoint start;
    MarkPoint end;
    friend bool operator==(const LineMark&, const LineMark&) = default;
};
// The head is at `end`.
struct ArrowMark {
    MarkPoint start;
    MarkPoint end;
    friend bool operator==(const ArrowMark&, const ArrowMark&) = default;
};
struct PenMark {
    std::vector<MarkPoint> points;
    friend bool operator==(const PenMark&, const PenMark&) = default;
};
// Drawn translucent and three times as wide as its width.
struct HighlighterMark {
    std::vector<MarkPoint> points;
    friend bool operator==(const HighlighterMark&, const HighlighterMark&) = default;
};

// Further kinds join this list; every std::visit over it then names them.
using MarkShape =
    std::variant<RectangleMark, EllipseMark, LineMark, ArrowMark, PenMark, HighlighterMark>;

struct Mark {
    MarkShape shape;
    Color color{0xE5, 0x39, 0x35};
    int width = 4;
    friend bool operator==(const Mark&, const Mark&) = default;
};

// Marks are immutable once made, so a view and the history can share them and
// tell an unchanged one by its address.
using MarkRef = std::shared_ptr<const Mark>;

inline constexpr int kHighlighterOpacityPercent = 40;

// Builds a visitor from lambdas, one per mark kind.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Clang before 17 deduces no aggregate's arguments by itself.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// The width of the stroke a mark is drawn with, in image pixels.
float strokeWidth(const Mark& mark);

// The filled head of an arrow: its tip at the arrow's end, two back corners.
struct ArrowHead {
    MarkPoint tip;
    MarkPoint left;
    MarkPoint right;
    MarkPoint base;  // where the shaft stops, between the back corners
};
ArrowHead arrowHead(const ArrowMark& arrow, int width);

// Every image pixel drawing `mark` can touch (anti-aliasing included).
PixelRect markBounds(const Mark& mark);

// Image pixels whose colour can differ between the picture drawn with `before`
// and with `after`.
std::vector<PixelRect> changedMarkArea(const std::vector<MarkRef>& before,
                                       const std::vector<MarkRef>& after);
