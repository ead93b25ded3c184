#pragma once

// The editor's marks in the order drawn, and their undo history. Every edit is
// one step; the history keeps the marks themselves, never pixels.

#include <cstdint>
#include <vector>

#include "marks/marks.h"

class MarkDocument {
  public:
    const std::vector<MarkRef>& marks() const { return marks_; }

    void add(Mark mark);
    void replace(std::size_t index, Mark mark);
    void remove(std::size_t index);

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    // False, changing nothing, past the start or the end.
    bool undo();
    bool redo();

    // Names the marks as they are now: equal revisions hold equal marks, so a
    // result taken at one revision is still current while it stays.
    std::uint64_t revision() const { return undo_.empty() ? 0 : undo_.back().id; }

  private:
    struct Step {
        std::size_t index = 0;
        MarkRef before;  // null: the step added the mark
        MarkRef after;   // null: the step removed it
        std::uint64_t id = 0;
    };
    void apply(const Step& step, bool forward);
    void record(Step step);

    std::vector<MarkRef> marks_;
    std::vector<Step> undo_;
    std::vector<Step> redo_;
    std::uint64_t lastId_ = 0;
};
