/*
 * Turns presses, drags, releases and typed text into changes of the mark document. A press chooses
 * the kind of drag, each move updates a preview, and only the release writes to the document, so a
 * cancelled drag leaves it untouched. The selection and the text being edited are indices into
 * document_.marks(), which is why steps that change that list reset or reassign the selection. A
 * crop rectangle lives apart from the marks, in crop_ and cropShown_, until applyCrop cuts the
 * picture.
 */
#include "editor/edit_session.h"

#include <algorithm>
#include <cmath>

#include "editor/mark_geometry.h"

namespace {

bool isStroke(EditorTool tool) {
    return toolRow(tool).use == ToolUse::stroke;
}

// A box of blocks draws nothing unless it covers a whole pixel; one in ink
// draws a line when its corners differ.
bool drawsNothing(const Mark& mark) {
    // release() asks this of changed marks as well as new ones: a line resized until its ends meet
    // is not stored, and the mark keeps its earlier shape.
    return std::visit(Overloaded{
                          [&]<class Kind>(const BoxMark<Kind>& m) {
                              if (kindOf(mark).paint == Paint::captureBlocks)
                                  return boxArea(m).empty();
                              return m.corner1 == m.corner2;
                          },
                          [](const LineMark& m) { return m.start == m.end; },
                          [](const ArrowMark& m) { return m.start == m.end; },
                          []<class Kind>(const StrokeMark<Kind>& m) { return m.points.size() < 2; },
                          [](const TextMark& m) { return m.text.empty(); },
                          [](const StepMark&) { return false; },
                      },
                      mark.shape);
}

// The text a double-click with 选择 edits again; null for the other kinds.
const TextMark* editableText(const Mark& mark) {
    // The pointer leads into `mark` itself and is valid only as long as that mark is. There is no
    // catch-all arm, so a new kind of shape has to be decided on here before it compiles.
    return std::visit(
        Overloaded{
            [](const TextMark& text) { return &text; },
            []<class Kind>(const BoxMark<Kind>&) -> const TextMark* { return nullptr; },
            []<class Kind>(const StrokeMark<Kind>&) -> const TextMark* { return nullptr; },
            [](const LineMark&) -> const TextMark* { return nullptr; },
            [](const ArrowMark&) -> const TextMark* { return nullptr; },
            [](const StepMark&) -> const TextMark* { return nullptr; },
        },
        mark.shape);
}

}  // namespace

std::vector<MarkPoint> smoothedStroke(const std::vector<MarkPoint>& points) {
    // With fewer than three points there is nothing between the ends, and an empty stroke must not
    // reach front() and back().
    if (points.size() < 3) return points;
    std::vector<MarkPoint> out(points.size());
    out.front() = points.front();
    out.back() = points.back();
    // Weights of 1, 2 and 1 over 4: x values 0, 4, 0 turn the middle one into 2. Reading from
    // `points` and writing to `out` keeps smoothed values out of their neighbours' sums.
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
        out[i] = {(points[i - 1].x + 2 * points[i].x + points[i + 1].x) / 4,
                  (points[i - 1].y + 2 * points[i].y + points[i + 1].y) / 4};
    return out;
}

void EditSession::setTool(EditorTool tool) {
    cancelDrag();
    // The crop tool works without a selected mark. A crop rectangle not yet applied is dropped on
    // a change of tool, but stays when the current tool is chosen again, so the comparison must
    // precede the assignment.
    if (toolRow(tool).use == ToolUse::crop) selection_.reset();
    if (tool != tool_) crop_.reset();
    tool_ = tool;
}

void EditSession::setPictureSize(int width, int height) {
    document_.setPictureSize(width, height);
}

void EditSession::setColor(Rgb color) {
    color_ = color;
    // While a text is typed it takes the colour itself, and restyleSelection then leaves the marks
    // alone, so the change is committed together with the text.
    if (typing_) typing_->color = color;
    restyleSelection(color, width_);
}

void EditSession::setWidth(int width) {
    width_ = width;
    if (typing_) typing_->width = width;
    restyleSelection(color_, width);
}

void EditSession::restyleSelection(Rgb color, int width) {
    if (!selection_ || dragging() || typing_) return;
    // Marks are shared and const, so the change is made to a copy that replaces the original.
    Mark restyled = *document_.marks()[*selection_];
    restyled.color = color;
    if (kindOf(restyled).width == Width::applies) restyled.width = width;
    document_.replace(*selection_, std::move(restyled));
}

// The crop tool goes its own way; otherwise the selected mark comes before the tool, so even a
// drawing tool moves or resizes that mark when pressed on it. Its handles are tried before its
// body, because a press near a handle can hit both.
void EditSession::press(MarkPoint point, float tolerance) {
    cancelDrag();
    start_ = point;
    if (toolRow(tool_).use == ToolUse::crop) {
        pressCrop(point, tolerance);
        return;
    }
    if (selection_) {
        const MarkRef& selected = document_.marks()[*selection_];
        if (auto handle = handleAt(*selected, point, tolerance)) {
            drag_ = Drag::resize;
            handle_ = *handle;
            // shownMarks() puts preview_ in the selected mark's place as soon as the drag is on,
            // so it must be set before the first move.
            preview_ = selected;
            return;
        }
        if (hitsMark(*selected, point, tolerance)) {
            drag_ = Drag::move;
            preview_ = selected;
            return;
        }
    }
    selection_.reset();
    const ToolUse use = toolRow(tool_).use;
    // No drag begins for a text; startText() opens the box.
    if (use == ToolUse::text) return;
    if (use == ToolUse::select) {
        selection_ = markAt(document_.marks(), point, tolerance);
        if (selection_) {
            drag_ = Drag::move;
            preview_ = document_.marks()[*selection_];
        }
        return;
    }
    startDrawing(point);
}

void EditSession::startDrawing(MarkPoint point) {
    drag_ = Drag::draw;
    preview_ = std::make_shared<const Mark>(drawnMark(point, 0));
}

Mark EditSession::drawnMark(MarkPoint point, int keys) const {
    return {.shape = toolRow(tool_).shapeOfDrag(start_, point, (keys & kShiftKey) != 0),
            .color = color_,
            .width = width_};
}

void EditSession::drag(MarkPoint point, int keys) {
    switch (drag_) {
        case Drag::none:
            return;
        case Drag::cropNew:
        case Drag::cropMove:
        case Drag::cropResize:
            dragCrop(point, keys);
            return;
        case Drag::draw: {
            // Other shapes are built anew from the press point and the pointer, while a stroke has
            // to keep the points gathered so far.
            if (!isStroke(tool_)) {
                preview_ = std::make_shared<const Mark>(drawnMark(point, keys));
                return;
            }
            // Grows a copy, because shownMarks() may already have handed out the earlier preview.
            Mark grown = *preview_;
            std::vector<MarkPoint>* points = strokePoints(grown);
            // A repeated point is skipped. release() calls drag() once more, often with the last
            // point, which would otherwise be stored twice.
            if (!points || (!points->empty() && points->back() == point)) return;
            points->push_back(point);
            preview_ = std::make_shared<const Mark>(std::move(grown));
            return;
        }
        case Drag::move:
            // Shifts the committed mark, not the preview, by the whole way from the press. Pressed
            // at x 10 and moved to 13 and then 15, the mark ends up 5 further on, not 3 + 5.
            preview_ = std::make_shared<const Mark>(translated(
                *document_.marks()[*selection_], point.x - start_.x, point.y - start_.y));
            return;
        case Drag::resize:
            preview_ = std::make_shared<const Mark>(
                withHandleAt(*document_.marks()[*selection_], handle_, point));
            return;
    }
}

void EditSession::release(MarkPoint point, int keys) {
    if (drag_ == Drag::none) return;
    // Takes in the release point, which may differ from that of the last move.
    drag(point, keys);
    Drag finished = drag_;
    drag_ = Drag::none;
    if (finished == Drag::cropNew || finished == Drag::cropMove || finished == Drag::cropResize) {
        // A click, or a drag that sets no rectangle, drops the one shown.
        if (cropRectOf(cropShown_).empty())
            crop_.reset();
        else
            crop_ = cropShown_;
        // A crop rectangle only waits here; the document changes in applyCrop().
        return;
    }
    MarkRef result = std::move(preview_);
    if (finished == Drag::draw) {
        Mark drawn = *result;
        // Smoothed once, at the end; until then the stroke is shown with its points as they came.
        if (std::vector<MarkPoint>* points = strokePoints(drawn)) *points = smoothedStroke(*points);
        if (drawsNothing(drawn)) return;
        document_.add(std::move(drawn));
        // The new mark is the last in the list. Selecting it lets the next press resize or move it
        // with the same tool.
        selection_ = document_.marks().size() - 1;
        return;
    }
    if (!drawsNothing(*result)) document_.replace(*selection_, *result);
}

// The document was not touched during the drag, so dropping the preview is enough. An earlier crop
// rectangle shows again, since crop_ still holds it.
void EditSession::cancelDrag() {
    drag_ = Drag::none;
    preview_.reset();
}

void EditSession::deleteSelection() {
    // A move or resize reads the mark through selection_ at each step, so the mark must not vanish
    // under it.
    if (!selection_ || dragging()) return;
    document_.remove(*selection_);
    // The index would now name the mark that followed, or lie past the end.
    selection_.reset();
}

void EditSession::nudgeSelection(float dx, float dy) {
    if (!selection_ || dragging()) return;
    document_.replace(*selection_, translated(*document_.marks()[*selection_], dx, dy));
}

// Each call takes back one thing: first the text being typed, then the crop rectangle, and only
// then a step of the document. A drag is cancelled on the way and does not count as that one
// thing.
bool EditSession::undo() {
    cancelDrag();
    if (typing_) {
        typing_.reset();
        return true;
    }
    if (crop_) {
        crop_.reset();
        return true;
    }
    bool undone = document_.undo();
    // After the step the index may name another mark or none.
    if (undone) selection_.reset();
    return undone;
}

bool EditSession::redo() {
    cancelDrag();
    // Unlike in undo(), dropping the crop rectangle does not use up the call.
    crop_.reset();
    bool redone = document_.redo();
    if (redone) selection_.reset();
    return redone;
}

void EditSession::startText(MarkPoint origin) {
    cancelDrag();
    selection_.reset();
    // No index in `editing` marks a new text; commitText() then adds a mark instead of replacing
    // one.
    typing_ = TypedText{std::nullopt, origin, L"", color_, width_};
}

bool EditSession::startTextEditAt(MarkPoint point, float tolerance) {
    cancelDrag();
    std::optional<std::size_t> index = markAt(document_.marks(), point, tolerance);
    if (!index) return false;
    const Mark& mark = *document_.marks()[*index];
    const TextMark* text = editableText(mark);
    if (!text) return false;
    selection_.reset();
    // Colour and width come from the mark, not from the current settings, so opening a text and
    // committing it unchanged makes no step.
    typing_ = TypedText{index, text->origin, text->text, mark.color, mark.width};
    return true;
}

void EditSession::commitText(std::wstring text, float widthPerEm, float heightPerEm) {
    if (!typing_) return;
    // Typing ends on every path below, so the state is taken out first.
    TypedText typed = std::move(*typing_);
    typing_.reset();
    // Must be read before the text is moved into the mark, after which `text` no longer tells.
    const bool empty = text.empty();
    Mark mark{.shape = TextMark{typed.origin, std::move(text), widthPerEm, heightPerEm},
              .color = typed.color,
              .width = typed.width};
    if (!typed.editing) {
        if (empty) return;
        document_.add(std::move(mark));
        selection_ = document_.marks().size() - 1;
        return;
    }
    if (empty) {
        document_.remove(*typed.editing);
        return;
    }
    if (*document_.marks()[*typed.editing] == mark) return;
    document_.replace(*typed.editing, std::move(mark));
    selection_ = typed.editing;
}

void EditSession::cancelText() {
    typing_.reset();
}

std::vector<MarkRef> EditSession::shownMarks() const {
    std::vector<MarkRef> marks = document_.marks();
    // The entry shows the text being edited instead.
    if (typing_ && typing_->editing) {
        // Erasing shifts the indices of the marks behind it, so the list is returned before
        // selection_ could be applied to it.
        marks.erase(marks.begin() + static_cast<std::ptrdiff_t>(*typing_->editing));
        return marks;
    }
    // A new mark is shown at the end of the list, where release() will add it.
    if (drag_ == Drag::draw) marks.push_back(preview_);
    if ((drag_ == Drag::move || drag_ == Drag::resize) && selection_) marks[*selection_] = preview_;
    return marks;
}

std::vector<MarkPoint> EditSession::shownHandles() const {
    // When this holds a value and no drag is on, crop_ is set, so it can be dereferenced below.
    if (cropArea()) {
        // A crop's corners lie between pixels, a handle is shown on a pixel's centre.
        std::vector<MarkPoint> handles = handlesOf(Mark{.shape = dragging() ? cropShown_ : *crop_});
        for (MarkPoint& handle : handles) handle = {handle.x - 0.5f, handle.y - 0.5f};
        return handles;
    }
    if (!selection_) return {};
    if (drag_ == Drag::move || drag_ == Drag::resize) return handlesOf(*preview_);
    return handlesOf(*document_.marks()[*selection_]);
}

std::optional<Rect> EditSession::shownSelectionBounds() const {
    if (!selection_) return std::nullopt;
    if (drag_ == Drag::move || drag_ == Drag::resize) return markBounds(*preview_);
    return markBounds(*document_.marks()[*selection_]);
}

// A crop corner is the corner of the pixel a point lies on, as the pointer's
// pixel is in the overlay, kept on the picture: from 0 to its width.
MarkPoint EditSession::inPicture(MarkPoint point) const {
    const Rect area = document_.area();
    // On a picture 800 wide, x 41.9 gives 41, -0.5 gives 0 and 812.3 gives 800. The width itself
    // is allowed because a corner lies between pixels.
    return {std::clamp(std::floor(point.x), 0.0f, static_cast<float>(area.right - area.left)),
            std::clamp(std::floor(point.y), 0.0f, static_cast<float>(area.bottom - area.top))};
}

// The corner opposite `from`, towards `to`, on the picture; with
// `keepProportions` the rectangle's width and height are the picture's, scaled.
MarkPoint EditSession::cropCorner(MarkPoint from, MarkPoint to, bool keepProportions) const {
    to = inPicture(to);
    if (!keepProportions) return to;
    const Rect area = document_.area();
    const float width = static_cast<float>(area.right - area.left);
    const float height = static_cast<float>(area.bottom - area.top);
    const float across = to.x < from.x ? -1.0f : 1.0f, down = to.y < from.y ? -1.0f : 1.0f;
    // The pixels the rectangle can take each way from `from`.
    const float roomAcross = across > 0 ? width - from.x : from.x;
    const float roomDown = down > 0 ? height - from.y : from.y;
    // The axis pulled further sets the scale, then the tighter room limits both axes alike. On 800
    // by 600, from (700, 100) towards (790, 400): the larger of 0.1125 and 0.5 is 0.5, the room
    // across cuts it to 0.125, and the corner lands 100 across and 75 down at (800, 175).
    float scale = std::max(std::abs(to.x - from.x) / width, std::abs(to.y - from.y) / height);
    scale = std::min({scale, roomAcross / width, roomDown / height});
    // Also covers a side with no room. Beyond this line both rooms are whole and above zero, so at
    // least 1, and the clamps below have a valid range.
    if (scale <= 0) return from;
    // On a very flat picture a side can round to 0; it is kept at one pixel so that the rectangle
    // is not empty.
    const float pixelsAcross = std::clamp(std::round(scale * width), 1.0f, roomAcross);
    const float pixelsDown = std::clamp(std::round(scale * height), 1.0f, roomDown);
    return {from.x + across * pixelsAcross, from.y + down * pixelsDown};
}

void EditSession::pressCrop(MarkPoint point, float tolerance) {
    selection_.reset();
    // Floored but not clamped: a move is measured from the pixel pressed.
    start_ = {std::floor(point.x), std::floor(point.y)};
    if (crop_) {
        const Mark box{.shape = *crop_};
        // cropArea() reads cropShown_ during a drag, so it must hold the present rectangle before
        // drag_ is set.
        cropShown_ = *crop_;
        if (std::optional<int> handle = handleAt(box, point, tolerance)) {
            drag_ = Drag::cropResize;
            handle_ = *handle;
            return;
        }
        // Has a value: press() has ended any drag, and release() stores only rectangles that are
        // not empty.
        const Rect area = *cropArea();
        if (point.x >= area.left && point.x < area.right && point.y >= area.top &&
            point.y < area.bottom) {
            drag_ = Drag::cropMove;
            return;
        }
    }
    // A new rectangle starts on the picture even when pressed outside it. crop_ is kept meanwhile,
    // so cancelling brings the old one back.
    start_ = inPicture(point);
    drag_ = Drag::cropNew;
    cropShown_ = {start_, start_};
}

void EditSession::dragCrop(MarkPoint point, int keys) {
    const bool shift = (keys & kShiftKey) != 0;
    switch (drag_) {
        case Drag::cropNew:
            cropShown_ = {start_, cropCorner(start_, point, shift)};
            return;
        case Drag::cropResize: {
            // The corner opposite the one held stays put: handle 1 gives 3, and 3 gives 1. It is
            // read from crop_, which does not change during the drag.
            const MarkPoint stays = handlesOf(Mark{.shape = *crop_})[(handle_ + 2) % 4];
            cropShown_ = {stays, cropCorner(stays, point, shift)};
            return;
        }
        case Drag::cropMove: {
            // The whole rectangle stays on the picture.
            const Rect area = document_.area();
            // The corners are in the order they were dragged, so either one may be the left or the
            // top.
            const float left = std::min(crop_->corner1.x, crop_->corner2.x);
            const float right = std::max(crop_->corner1.x, crop_->corner2.x);
            const float top = std::min(crop_->corner1.y, crop_->corner2.y);
            const float bottom = std::max(crop_->corner1.y, crop_->corner2.y);
            // The shift is limited so that neither side leaves the picture: a rectangle from 100
            // to 300 on a width of 800 can go from -100 to 500.
            const float dx = std::clamp(std::floor(point.x) - start_.x, -left,
                                        static_cast<float>(area.right - area.left) - right);
            const float dy = std::clamp(std::floor(point.y) - start_.y, -top,
                                        static_cast<float>(area.bottom - area.top) - bottom);
            cropShown_ = std::get<RectangleMark>(translated(Mark{.shape = *crop_}, dx, dy).shape);
            return;
        }
        default:
            return;
    }
}

Rect EditSession::cropRectOf(const RectangleMark& box) {
    // The casts lose nothing, as the corners are whole numbers by the time they are stored.
    return draggedRect(static_cast<int>(box.corner1.x), static_cast<int>(box.corner1.y),
                       static_cast<int>(box.corner2.x), static_cast<int>(box.corner2.y));
}

bool EditSession::draggingCrop() const {
    return drag_ == Drag::cropNew || drag_ == Drag::cropMove || drag_ == Drag::cropResize;
}

std::optional<Rect> EditSession::cropArea() const {
    if (!draggingCrop() && !crop_) return std::nullopt;
    // A drag hides the rectangle set before it; while the new one is still empty, none is
    // reported.
    const Rect area = cropRectOf(draggingCrop() ? cropShown_ : *crop_);
    if (area.empty()) return std::nullopt;
    return area;
}

bool EditSession::applyCrop() {
    if (!crop_ || dragging()) return false;
    // Read before crop_ is reset, since cropArea() depends on it.
    const Rect part = *cropArea();
    crop_.reset();
    const Rect area = document_.area();
    // The rectangle counts from the corner of the picture as it is now, so it is compared with one
    // at 0, 0 and not with `area`. One covering the whole picture is dropped without making a
    // step.
    if (part == Rect{0, 0, area.right - area.left, area.bottom - area.top}) return false;
    selection_.reset();
    document_.crop(part);
    return true;
}

void EditSession::dropCrop() {
    // cancelDrag() alone would bring back the rectangle from before the drag, so crop_ is cleared
    // as well.
    if (draggingCrop()) cancelDrag();
    crop_.reset();
}
