#pragma once

// The editor's marks in the order drawn, the part of the opened picture they
// lie on, and their undo history. Every edit is one step; the history keeps
// the marks themselves, never pixels.

#include <cstdint>
#include <memory>
#include <vector>

#include "marks/marks.h"

class MarkDocument {
  public:
    const std::vector<MarkRef>& marks() const { return marks_; }

    // The opened picture's size, before any step.
    void setPictureSize(int width, int height);
    // The part of the opened picture shown now, in its pixels; the marks'
    // coordinates count from its top-left corner.
    Rect area() const { return area_; }

    void add(Mark mark);
    void replace(std::size_t index, Mark mark);
    void remove(std::size_t index);
    // Cuts the picture to `part` (in the pixels shown now, inside them): every
    // mark moves by the part's offset, keeping its shape. One step.
    void crop(Rect part);

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    // False, changing nothing, past the start or the end.
    bool undo();
    bool redo();

    // Names the marks as they are now: equal revisions hold equal marks, so a
    // result taken at one revision is still current while it stays.
    std::uint64_t revision() const { return undo_.empty() ? 0 : undo_.back().id; }

  private:
    struct Crop {
        Rect areaBefore, areaAfter;
        std::vector<MarkRef> marksBefore, marksAfter;
    };
    struct Step {
        std::size_t index = 0;
        MarkRef before;                              // null: the step added the mark
        MarkRef after;                               // null: the step removed it
        std::shared_ptr<const Crop> crop = nullptr;  // set: the step cut the picture
        std::uint64_t id = 0;
    };
    void apply(const Step& step, bool forward);
    void record(Step step);

    std::vector<MarkRef> marks_;
    Rect area_;
    std::vector<Step> undo_;
    std::vector<Step> redo_;
    std::uint64_t lastId_ = 0;
};

// The marks of a picture cut to `part`: each moved by the part's offset, whole,
// so that what lies outside is cut at the new picture's edge when drawn.
std::vector<MarkRef> croppedMarks(const std::vector<MarkRef>& marks, Rect part);
