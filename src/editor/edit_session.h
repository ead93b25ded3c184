#pragma once

// What the pointer and the keys do to the marks: the current tool, colour and
// width, the selection, and the drag in progress shown before it is committed.

#include <optional>
#include <string>
#include <vector>

#include "editor/editor_tools.h"
#include "editor/mark_document.h"
#include "marks/marks.h"

class EditSession {
  public:
    const MarkDocument& document() const { return document_; }
    // The opened picture's size, which a crop rectangle stays inside.
    void setPictureSize(int width, int height);

    EditorTool tool() const { return tool_; }
    void setTool(EditorTool tool);
    Rgb color() const { return color_; }
    int width() const { return width_; }
    // Both restyle the selected mark too, as one step.
    void setColor(Rgb color);
    void setWidth(int width);

    // `tolerance`: how far from a mark or handle, in image pixels, a press still
    // takes it.
    void press(MarkPoint point, float tolerance);
    void drag(MarkPoint point, int keys);
    // Commits the drag as one step, or nothing when it changed nothing.
    void release(MarkPoint point, int keys);
    bool dragging() const { return drag_ != Drag::none; }
    void cancelDrag();

    std::optional<std::size_t> selection() const { return selection_; }
    void deleteSelection();
    void nudgeSelection(float dx, float dy);
    bool undo();
    bool redo();

    // The marks as they look now, a drag in progress included.
    std::vector<MarkRef> shownMarks() const;
    std::vector<MarkPoint> shownHandles() const;
    std::optional<Rect> shownSelectionBounds() const;

    // The crop rectangle set with 裁剪 and not yet applied, in picture pixels,
    // as it shows now (a drag included). Shift keeps the picture's proportions.
    std::optional<Rect> cropArea() const;
    // Cuts the picture to the crop rectangle, as one step; false without one.
    bool applyCrop();
    void dropCrop();

    // A text box being typed: a new one, or a text mark edited again (hidden
    // from the shown marks meanwhile). Its colour and width follow setColor
    // and setWidth until it is committed.
    struct TypedText {
        std::optional<std::size_t> editing;
        MarkPoint origin;
        std::wstring text;
        Rgb color;
        int width;
    };
    void startText(MarkPoint origin);
    // With the select tool: false when no text mark is at `point`.
    bool startTextEditAt(MarkPoint point, float tolerance);
    const std::optional<TypedText>& typedText() const { return typing_; }
    // One step, or none when nothing changed; an empty text leaves no mark
    // (an edited one is deleted). The box's size is per em of its font.
    void commitText(std::wstring text, float widthPerEm, float heightPerEm);
    void cancelText();

  private:
    enum class Drag { none, draw, move, resize, cropNew, cropMove, cropResize };
    void startDrawing(MarkPoint point);
    Mark drawnMark(MarkPoint point, int keys) const;
    void pressCrop(MarkPoint point, float tolerance);
    void dragCrop(MarkPoint point, int keys);
    MarkPoint inPicture(MarkPoint point) const;
    MarkPoint cropCorner(MarkPoint from, MarkPoint to, bool keepProportions) const;
    bool draggingCrop() const;
    static Rect cropRectOf(const RectangleMark& box);
    void restyleSelection(Rgb color, int width);

    MarkDocument document_;
    EditorTool tool_ = EditorTool::select;
    Rgb color_ = kDefaultMarkColor;
    int width_ = kDefaultMarkWidth;
    std::optional<std::size_t> selection_;

    Drag drag_ = Drag::none;
    MarkPoint start_;
    int handle_ = 0;
    MarkRef preview_;  // the mark as the drag has it now
    std::optional<TypedText> typing_;
    // A crop rectangle's corners, between pixels: where the drag setting it was
    // pressed and released, on the picture.
    std::optional<RectangleMark> crop_;
    RectangleMark cropShown_;  // as the drag has it now
};

// A freehand stroke with the pointer's jitter taken out; its ends stay.
std::vector<MarkPoint> smoothedStroke(const std::vector<MarkPoint>& points);
