#pragma once

// The editor's marks as data: what the document model edits and the platform's
// renderer draws. Coordinates are image pixels. No platform header.

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "image/rect.h"
#include "image/rgb.h"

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

// Text as typed, '\n' between its lines, its first line's top left corner at
// `origin`. Its box was measured when typed, per pixel of the font's em, so it
// follows a change of size (the width) without being measured again.
struct TextMark {
    MarkPoint origin;
    std::wstring text;
    float widthPerEm = 0;
    float heightPerEm = 0;
    friend bool operator==(const TextMark&, const TextMark&) = default;
};
// A filled circle showing its place among the step markers.
struct StepMark {
    MarkPoint centre;
    friend bool operator==(const StepMark&, const StepMark&) = default;
};
// Square blocks of the capture's own colours over the box; drawn over every
// other mark, whatever their order.
struct MosaicMark {
    MarkPoint corner1;
    MarkPoint corner2;
    friend bool operator==(const MosaicMark&, const MosaicMark&) = default;
};

// Further kinds join this list; every std::visit over it then names them.
using MarkShape = std::variant<RectangleMark, EllipseMark, LineMark, ArrowMark, PenMark,
                               HighlighterMark, TextMark, StepMark, MosaicMark>;

// What a new editor draws with until another colour or width is chosen.
inline constexpr Rgb kDefaultMarkColor{0xE5, 0x39, 0x35};
inline constexpr int kDefaultMarkWidth = 4;

struct Mark {
    MarkShape shape;
    Rgb color = kDefaultMarkColor;
    int width = kDefaultMarkWidth;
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

// The box a text mark's lines take, in image pixels.
struct TextBox {
    float left, top, width, height;
};
TextBox textBox(const TextMark& text, int width);

// The number each mark shows: step markers count 1, 2, 3 ... in document
// order; 0 for every other mark.
std::vector<int> stepNumbers(const std::vector<MarkRef>& marks);

// The square of the picture a mosaic covers, corners in order, in whole pixels.
Rect mosaicArea(const MosaicMark& mosaic);

// Every image pixel drawing `mark` can touch (anti-aliasing included).
Rect markBounds(const Mark& mark);

// Image pixels whose colour can differ between the picture drawn with `before`
// and with `after`.
std::vector<Rect> changedMarkArea(const std::vector<MarkRef>& before,
                                  const std::vector<MarkRef>& after);
