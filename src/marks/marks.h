#pragma once

// The editor's marks as data: what the document model edits and the platform's
// renderer draws. Coordinates are image pixels. No platform header.

#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "image/rect.h"
#include "image/rgb.h"

struct MarkPoint {
    float x = 0;
    float y = 0;
    friend bool operator==(const MarkPoint&, const MarkPoint&) = default;
};

// A box: the two corners as dragged, in either order. Every box kind has the
// same handles, moves, bounds and hit test; `Kind` only tells them apart.
template <class Kind>
struct BoxMark {
    MarkPoint corner1;
    MarkPoint corner2;
    friend bool operator==(const BoxMark&, const BoxMark&) = default;
};
using RectangleMark = BoxMark<struct RectangleBox>;
using EllipseMark = BoxMark<struct EllipseBox>;
// Square blocks of the capture's own colours over the box; drawn over every
// other mark, whatever their order.
using MosaicMark = BoxMark<struct MosaicBox>;

// A freehand stroke through the points the pointer passed.
template <class Kind>
struct StrokeMark {
    std::vector<MarkPoint> points;
    friend bool operator==(const StrokeMark&, const StrokeMark&) = default;
};
using PenMark = StrokeMark<struct PenStroke>;
// Drawn translucent and three times as wide as its width.
using HighlighterMark = StrokeMark<struct HighlighterStroke>;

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

// What a press takes: the mark along what it draws, or anywhere inside it.
enum class Hit { outline, area };
// A box's outline; `none` for the kinds that are no box.
enum class Outline { none, rectangle, ellipse };
// Whether choosing a width changes the mark (its stroke or its size).
enum class Width { applies, ignored };
// Drawn in ink, anti-aliased, or as blocks of the capture's own pixels, whole
// pixels over every other mark.
enum class Paint { ink, captureBlocks };

// Every kind of mark, one row each, in the order of MarkShape's alternatives:
// its type, what a press takes, a box's outline, the stroke's width per unit
// of width (0: no stroke), whether a width applies, how it is painted, its
// ink's opacity in percent, and whether it counts among the step markers. A
// new kind is a row; every std::visit then names it, natively too.
// clang-format off
#define MARK_KINDS(KIND)                                                                                         \
    KIND(RectangleMark,   Hit::outline, Outline::rectangle, 1, Width::applies, Paint::ink,           100, false) \
    KIND(EllipseMark,     Hit::outline, Outline::ellipse,   1, Width::applies, Paint::ink,           100, false) \
    KIND(LineMark,        Hit::outline, Outline::none,      1, Width::applies, Paint::ink,           100, false) \
    KIND(ArrowMark,       Hit::outline, Outline::none,      1, Width::applies, Paint::ink,           100, false) \
    KIND(PenMark,         Hit::outline, Outline::none,      1, Width::applies, Paint::ink,           100, false) \
    KIND(HighlighterMark, Hit::outline, Outline::none,      3, Width::applies, Paint::ink,            40, false) \
    KIND(TextMark,        Hit::area,    Outline::none,      0, Width::applies, Paint::ink,           100, false) \
    KIND(StepMark,        Hit::area,    Outline::none,      0, Width::applies, Paint::ink,           100, true)  \
    KIND(MosaicMark,      Hit::area,    Outline::rectangle, 0, Width::applies, Paint::captureBlocks, 100, false)
// clang-format on

struct MarkKind {
    Hit hit;
    Outline outline;
    float strokePerWidth;
    Width width;
    Paint paint;
    int opacityPercent;
    bool numbered;
};

namespace mark_kinds_detail {
template <class... Kinds>
std::variant<Kinds...> variantOf(std::nullptr_t, Kinds*...);
}  // namespace mark_kinds_detail

#define MARK_KIND_POINTER(type, ...) , static_cast<type*>(nullptr)
using MarkShape = decltype(mark_kinds_detail::variantOf(nullptr MARK_KINDS(MARK_KIND_POINTER)));
#undef MARK_KIND_POINTER

#define MARK_KIND_ROW(type, hit, outline, stroke, width, paint, opacity, numbered) \
    MarkKind{hit, outline, stroke, width, paint, opacity, numbered},
inline constexpr MarkKind kMarkKinds[] = {MARK_KINDS(MARK_KIND_ROW)};
#undef MARK_KIND_ROW
static_assert(std::size(kMarkKinds) == std::variant_size_v<MarkShape>);

template <class Shape, class Shapes>
struct IsAlternativeOf;
template <class Shape, class... Kinds>
struct IsAlternativeOf<Shape, std::variant<Kinds...>>
    : std::bool_constant<(std::is_same_v<Shape, Kinds> || ...)> {};
// Whether `Shape` has its row in MARK_KINDS.
template <class Shape>
inline constexpr bool isMarkKind = IsAlternativeOf<Shape, MarkShape>::value;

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

inline constexpr const MarkKind& kindOf(const MarkShape& shape) {
    return kMarkKinds[shape.index()];
}
inline constexpr const MarkKind& kindOf(const Mark& mark) {
    return kindOf(mark.shape);
}

// Builds a visitor from lambdas, one per mark kind.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Clang before 17 deduces no aggregate's arguments by itself.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// The width of the stroke a mark is drawn with, in image pixels; 0 for the
// kinds drawn without one.
float strokeWidth(const Mark& mark);

// The points of a freehand stroke; null for every other kind.
const std::vector<MarkPoint>* strokePoints(const Mark& mark);
std::vector<MarkPoint>* strokePoints(Mark& mark);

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

// The whole pixels a box covers, its corners in order.
Rect boxArea(MarkPoint corner1, MarkPoint corner2);
template <class Kind>
Rect boxArea(const BoxMark<Kind>& box) {
    return boxArea(box.corner1, box.corner2);
}

// The pixels a mark paints with blocks of the capture; none for a mark drawn in ink.
std::optional<Rect> mosaicArea(const Mark& mark);

// Every image pixel drawing `mark` can touch (anti-aliasing included).
Rect markBounds(const Mark& mark);

// Image pixels whose colour can differ between the picture drawn with `before`
// and with `after`.
std::vector<Rect> changedMarkArea(const std::vector<MarkRef>& before,
                                  const std::vector<MarkRef>& after);
