/*
 * Computes the geometry of marks and the parts of the image that must be repainted when a list of
 * marks changes. Measures come from a mark's width and its row in kMarkKinds, and a visitor over
 * the shape variant picks the rule for each kind. changedMarkArea compares two lists by mark
 * address: it adds the whole bounds of marks that came or went, only the new tail of a stroke that
 * grew, and the step markers whose number changed. Bounds are rounded outward with a margin, since
 * one too small would leave stale pixels behind.
 */
#include "marks/marks.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "marks/mark_sizes.h"
#include "marks/step_numbers.h"

namespace {

// Tells at compile time whether a shape is some BoxMark, whatever its kind parameter.
template <class Shape>
struct IsBox : std::false_type {};
template <class Kind>
struct IsBox<BoxMark<Kind>> : std::true_type {};

// The boxes, and only they, have an outline of a box; only boxes are painted
// with blocks.
template <std::size_t... kind>
constexpr bool boxRowsAreWhole(std::index_sequence<kind...>) {
    // Checks each kind's row at its index in the MarkShape variant, so the table and the variant
    // must keep the same order.
    return ((IsBox<std::variant_alternative_t<kind, MarkShape>>::value ==
                 (kMarkKinds[kind].outline != Outline::none) &&
             (kMarkKinds[kind].paint != Paint::captureBlocks ||
              kMarkKinds[kind].outline != Outline::none)) &&
            ...);
}
static_assert(boxRowsAreWhole(std::make_index_sequence<std::variant_size_v<MarkShape>>()),
              "in MARK_KINDS, a box has an outline, another kind none, and only boxes are blocks");

// Anti-aliasing may tint one pixel beyond the geometry, and rounding one more.
constexpr float kMargin = 2;

// Rounds outward: points from x 10 to 20 with grow 3 give left 7 and right 23 + 1 = 24. No points
// give a default Rect.
Rect boundsOf(std::span<const MarkPoint> points, float grow) {
    if (points.empty()) return {};
    float left = points[0].x, right = points[0].x, top = points[0].y, bottom = points[0].y;
    for (const MarkPoint& p : points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    return {static_cast<int>(std::floor(left - grow)), static_cast<int>(std::floor(top - grow)),
            static_cast<int>(std::ceil(right + grow)) + 1,
            static_cast<int>(std::ceil(bottom + grow)) + 1};
}

// A stroke being drawn grows by points at its end: only the new part can
// change pixels, since a stroke never darkens where it covers itself. Every
// old point must stay: a stroke smoothed when it is finished keeps its ends
// and moves the points between them.
bool extends(const Mark& before, const Mark& after) {
    if (before.shape.index() != after.shape.index() || before.color != after.color ||
        before.width != after.width)
        return false;
    const auto* old = strokePoints(before);
    const auto* grown = strokePoints(after);
    // The old stroke needs at least one point, as extensionBounds starts from its last one. The
    // size test must come before std::equal, which reads as many points from `grown` as `old` has.
    if (!old || !grown || old->empty() || grown->size() < old->size()) return false;
    return std::equal(old->begin(), old->end(), grown->begin());
}

// Call only after extends has said yes. The tail begins at the last old point, because the segment
// from it to the first new point is new too: growing from 5 points to 8 measures the points at
// indexes 4 to 7.
Rect extensionBounds(const Mark& before, const Mark& after) {
    const auto& points = *strokePoints(after);
    std::span<const MarkPoint> tail(points.begin() + (strokePoints(before)->size() - 1),
                                    points.end());
    return boundsOf(tail, strokeWidth(after) / 2 + kMargin);
}

// A step marker that stays shows another number when one before it comes or goes.
void addRenumberedSteps(const std::vector<MarkRef>& before, const std::vector<MarkRef>& after,
                        std::vector<Rect>& area) {
    // Marks are matched by address and a number of 0 means unnumbered. If removing a marker turns
    // a later one from 3 into 2, the later one's bounds are added. Markers present in only one
    // list are left to changedMarkArea.
    std::unordered_map<const Mark*, int> numberBefore;
    const std::vector<int> numbersBefore = stepNumbers(before);
    for (std::size_t i = 0; i < before.size(); ++i)
        if (numbersBefore[i]) numberBefore[before[i].get()] = numbersBefore[i];
    const std::vector<int> numbersAfter = stepNumbers(after);
    for (std::size_t i = 0; i < after.size(); ++i) {
        auto old = numberBefore.find(after[i].get());
        if (old != numberBefore.end() && old->second != numbersAfter[i])
            area.push_back(markBounds(*after[i]));
    }
}

}  // namespace

float strokeWidth(const Mark& mark) {
    return kindOf(mark).strokePerWidth * static_cast<float>(mark.width);
}

// The pointer leads into the mark itself, so it lasts only while the mark lives and keeps its
// shape. Null means the kind has no list of points.
const std::vector<MarkPoint>* strokePoints(const Mark& mark) {
    using Points = const std::vector<MarkPoint>*;
    return std::visit(
        Overloaded{
            []<class Kind>(const StrokeMark<Kind>& stroke) -> Points { return &stroke.points; },
            []<class Kind>(const BoxMark<Kind>&) -> Points { return nullptr; },
            [](const LineMark&) -> Points { return nullptr; },
            [](const ArrowMark&) -> Points { return nullptr; },
            [](const TextMark&) -> Points { return nullptr; },
            [](const StepMark&) -> Points { return nullptr; },
        },
        mark.shape);
}

// std::as_const selects the const overload; without it this function would call itself forever.
// Casting const away is allowed because the mark came in as non-const.
std::vector<MarkPoint>* strokePoints(Mark& mark) {
    return const_cast<std::vector<MarkPoint>*>(strokePoints(std::as_const(mark)));
}

// For width 4 the head is 20 long and 10 to each side: an arrow from (0, 0) to (100, 0) has its
// base at (80, 0) and its corners at (80, 10) and (80, -10). A short arrow shortens the head but
// keeps its breadth.
ArrowHead arrowHead(const ArrowMark& arrow, int width) {
    float length = 3.0f * width + 8;
    float halfWidth = 1.5f * width + 4;
    float dx = arrow.end.x - arrow.start.x;
    float dy = arrow.end.y - arrow.start.y;
    float distance = std::hypot(dx, dy);
    // Without a direction the division below would be by zero, so the head collapses into the end
    // point.
    if (distance == 0) return {arrow.end, arrow.end, arrow.end, arrow.end};
    float ux = dx / distance, uy = dy / distance;
    // A head never reaches back past the start.
    length = std::min(length, distance);
    MarkPoint base{arrow.end.x - ux * length, arrow.end.y - uy * length};
    return {arrow.end,
            {base.x - uy * halfWidth, base.y + ux * halfWidth},
            {base.x + uy * halfWidth, base.y - ux * halfWidth},
            base};
}

// The text's measures are stored per em and scaled here: at width 4 an em is 24 pixels, so a
// widthPerEm of 3 gives 72.
TextBox textBox(const TextMark& text, int width) {
    const float em = static_cast<float>(textPixelHeight(width));
    return {text.origin.x, text.origin.y, text.widthPerEm * em, text.heightPerEm * em};
}

std::vector<int> stepNumbers(const std::vector<MarkRef>& marks) {
    return stepNumbers(std::span<const MarkRef>(marks),
                       [](const MarkRef& mark) { return kindOf(*mark).numbered; });
}

// Takes any two opposite corners and rounds to the nearest pixel, halves away from zero: (30.4, 5)
// and (10.5, 20) give 11, 5, 30, 20.
Rect boxArea(MarkPoint corner1, MarkPoint corner2) {
    auto whole = [](float v) { return static_cast<int>(std::lround(v)); };
    return {whole(std::min(corner1.x, corner2.x)), whole(std::min(corner1.y, corner2.y)),
            whole(std::max(corner1.x, corner2.x)), whole(std::max(corner1.y, corner2.y))};
}

std::optional<Rect> mosaicArea(const Mark& mark) {
    if (kindOf(mark).paint != Paint::captureBlocks) return std::nullopt;
    return std::visit(
        Overloaded{
            []<class Kind>(const BoxMark<Kind>& box) -> std::optional<Rect> {
                return boxArea(box);
            },
            // Only boxes are painted with blocks (see kMarkKinds).
            []<class Kind>(const StrokeMark<Kind>&) -> std::optional<Rect> { return std::nullopt; },
            [](const LineMark&) -> std::optional<Rect> { return std::nullopt; },
            [](const ArrowMark&) -> std::optional<Rect> { return std::nullopt; },
            [](const TextMark&) -> std::optional<Rect> { return std::nullopt; },
            [](const StepMark&) -> std::optional<Rect> { return std::nullopt; },
        },
        mark.shape);
}

// Must cover every pixel the mark can paint, as changedMarkArea relies on it for marks that appear
// or vanish.
Rect markBounds(const Mark& mark) {
    float grow = strokeWidth(mark) / 2 + kMargin;
    return std::visit(
        Overloaded{
            [&]<class Kind>(const BoxMark<Kind>& box) {
                // Blocks cover whole pixels and no more.
                if (kindOf(mark).paint == Paint::captureBlocks) return boxArea(box);
                MarkPoint corners[] = {box.corner1, box.corner2};
                return boundsOf(corners, grow);
            },
            [&](const LineMark& line) {
                MarkPoint ends[] = {line.start, line.end};
                return boundsOf(ends, grow);
            },
            [&](const ArrowMark& arrow) {
                // The head's corners lie off the shaft, so the two ends alone would not cover
                // them.
                ArrowHead head = arrowHead(arrow, mark.width);
                MarkPoint points[] = {arrow.start, arrow.end, head.left, head.right};
                return boundsOf(points, grow);
            },
            [&]<class Kind>(const StrokeMark<Kind>& stroke) {
                return boundsOf(stroke.points, grow);
            },
            [&](const TextMark& text) {
                // Glyphs may reach a little past the measured box.
                TextBox box = textBox(text, mark.width);
                MarkPoint corners[] = {{box.left, box.top},
                                       {box.left + box.width, box.top + box.height}};
                // At width 4 this is 2 + 24 / 4 = 8 pixels on each side.
                return boundsOf(corners, kMargin + textPixelHeight(mark.width) / 4.0f);
            },
            [&](const StepMark& step) {
                MarkPoint centre[] = {step.centre};
                // At width 4 the circle is 32 across, so the area reaches 16 + 2 = 18 pixels from
                // the centre before rounding.
                return boundsOf(centre, stepMarkerDiameter(mark.width) / 2.0f + kMargin);
            },
        },
        mark.shape);
}

// Marks keep their relative order through every edit, so a pixel can change
// only under a mark that is in one list and not in the other.
std::vector<Rect> changedMarkArea(const std::vector<MarkRef>& before,
                                  const std::vector<MarkRef>& after) {
    std::unordered_set<const Mark*> inBefore, inAfter;
    for (const MarkRef& mark : before) inBefore.insert(mark.get());
    for (const MarkRef& mark : after) inAfter.insert(mark.get());
    std::vector<Rect> area;
    std::unordered_set<const Mark*> paired;
    for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i) {
        const Mark* old = before[i].get();
        const Mark* now = after[i].get();
        // Only marks at the same index that are each missing from the other list can be two states
        // of one stroke. A mark found in both lists has not changed and needs no area.
        if (old == now || inAfter.count(old) || inBefore.count(now)) continue;
        if (!extends(*old, *now)) continue;
        area.push_back(extensionBounds(*old, *now));
        paired.insert(old);
        paired.insert(now);
    }
    // What was not paired as a growing stroke has really gone or come, so its full bounds are
    // added, from the old list first and then the new.
    for (const MarkRef& mark : before)
        if (!inAfter.count(mark.get()) && !paired.count(mark.get()))
            area.push_back(markBounds(*mark));
    for (const MarkRef& mark : after)
        if (!inBefore.count(mark.get()) && !paired.count(mark.get()))
            area.push_back(markBounds(*mark));
    addRenumberedSteps(before, after, area);
    return area;
}
