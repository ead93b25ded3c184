/*
 * Turns each mark edit or crop into a step holding the state before and after it. A new step is
 * applied and stacked by record; undo and redo move steps between two stacks, running them
 * backward or forward through apply. A step's index fits only the list as it stood then, so steps
 * must replay in stack order.
 */
#include "editor/mark_document.h"

#include <utility>

#include "editor/mark_geometry.h"

void MarkDocument::setPictureSize(int width, int height) {
    area_ = {0, 0, width, height};
}

std::vector<MarkRef> croppedMarks(const std::vector<MarkRef>& marks, Rect part) {
    std::vector<MarkRef> out;
    out.reserve(marks.size());
    const auto dx = static_cast<float>(-part.left), dy = static_cast<float>(-part.top);
    for (const MarkRef& mark : marks)
        out.push_back(std::make_shared<const Mark>(translated(*mark, dx, dy)));
    return out;
}

void MarkDocument::crop(Rect part) {
    auto crop = std::make_shared<Crop>();
    crop->areaBefore = area_;
    // `part` counts from the current area: 100,50,500,350 cut to 10,20,110,120 gives
    // 110,70,210,170.
    crop->areaAfter = {area_.left + part.left, area_.top + part.top, area_.left + part.right,
                       area_.top + part.bottom};
    crop->marksBefore = marks_;
    crop->marksAfter = croppedMarks(marks_, part);
    Step step;
    step.crop = std::move(crop);
    record(std::move(step));
}

void MarkDocument::add(Mark mark) {
    record({marks_.size(), nullptr, std::make_shared<const Mark>(std::move(mark))});
}

void MarkDocument::replace(std::size_t index, Mark mark) {
    // An equal mark records nothing, so the revision and redo steps survive.
    if (index >= marks_.size() || *marks_[index] == mark) return;
    record({index, marks_[index], std::make_shared<const Mark>(std::move(mark))});
}

void MarkDocument::remove(std::size_t index) {
    if (index >= marks_.size()) return;
    record({index, marks_[index], nullptr});
}

void MarkDocument::record(Step step) {
    // Ids are not reused: undoing step 3 and then adding a mark gives 4, so results cached for 3
    // don't match.
    step.id = ++lastId_;
    apply(step, true);
    undo_.push_back(std::move(step));
    redo_.clear();
}

void MarkDocument::apply(const Step& step, bool forward) {
    if (step.crop) {
        marks_ = forward ? step.crop->marksAfter : step.crop->marksBefore;
        area_ = forward ? step.crop->areaAfter : step.crop->areaBefore;
        return;
    }
    const MarkRef& from = forward ? step.before : step.after;
    const MarkRef& to = forward ? step.after : step.before;
    // When adding, the index equals the old size, so the insert appends; undoing a removal
    // restores the mark's place in drawing order.
    auto at = marks_.begin() + static_cast<std::ptrdiff_t>(step.index);
    if (!from)
        marks_.insert(at, to);
    else if (!to)
        marks_.erase(at);
    else
        *at = to;
}

bool MarkDocument::undo() {
    if (undo_.empty()) return false;
    apply(undo_.back(), false);
    redo_.push_back(std::move(undo_.back()));
    undo_.pop_back();
    return true;
}

bool MarkDocument::redo() {
    if (redo_.empty()) return false;
    apply(redo_.back(), true);
    undo_.push_back(std::move(redo_.back()));
    redo_.pop_back();
    return true;
}
