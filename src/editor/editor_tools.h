#pragma once

// The editor's tools, one row each. The EditorTool enum, the toolbar's tool
// buttons and their keys all come from EDITOR_TOOLS; what a press and a drag
// with a tool do comes from its use and its shape. No platform header beyond
// the forms' data.

#include <cstddef>
#include <iterator>
#include <string_view>

#include "marks/marks.h"
#include "platform/forms.h"

// What a press and a drag with a tool do.
enum class ToolUse {
    select,  // takes the mark under the pointer and moves it
    crop,    // sets the rectangle the picture is cut to, moved and resized like a box
    text,    // a click places a text box
    shape,   // the mark from the press to the pointer, made by the row's shape
    stroke,  // the row's shape at the press, grown by every point the pointer passes
};

// `to` moved so that the segment from `from` lies at a multiple of 45°.
MarkPoint snappedTo45(MarkPoint from, MarkPoint to);
// `to` moved so that the box from `from` is a square.
MarkPoint squaredCorner(MarkPoint from, MarkPoint to);

// The shape a drag from `press` to `now` makes, Shift held or not.
using ShapeOfDrag = MarkShape (*)(MarkPoint press, MarkPoint now, bool shift);

MarkShape rectangleOfDrag(MarkPoint press, MarkPoint now, bool shift);
MarkShape ellipseOfDrag(MarkPoint press, MarkPoint now, bool shift);
MarkShape lineOfDrag(MarkPoint press, MarkPoint now, bool shift);
MarkShape arrowOfDrag(MarkPoint press, MarkPoint now, bool shift);
MarkShape penOfDrag(MarkPoint press, MarkPoint now, bool shift);
MarkShape highlighterOfDrag(MarkPoint press, MarkPoint now, bool shift);
MarkShape stepOfDrag(MarkPoint press, MarkPoint now, bool shift);
MarkShape mosaicOfDrag(MarkPoint press, MarkPoint now, bool shift);

// id, toolbar icon, tooltip (naming the key), key, use, shape of a drag.
// clang-format off
#define EDITOR_TOOLS(TOOL)                                                                            \
    TOOL(select,      ToolIcon::select,      L"选择 (V)",   L'V', ToolUse::select, nullptr)           \
    TOOL(crop,        ToolIcon::crop,        L"裁剪 (C)",   L'C', ToolUse::crop,   nullptr)           \
    TOOL(rectangle,   ToolIcon::rectangle,   L"矩形 (R)",   L'R', ToolUse::shape,  rectangleOfDrag)   \
    TOOL(ellipse,     ToolIcon::ellipse,     L"椭圆 (E)",   L'E', ToolUse::shape,  ellipseOfDrag)     \
    TOOL(line,        ToolIcon::line,        L"直线 (L)",   L'L', ToolUse::shape,  lineOfDrag)        \
    TOOL(arrow,       ToolIcon::arrow,       L"箭头 (A)",   L'A', ToolUse::shape,  arrowOfDrag)       \
    TOOL(pen,         ToolIcon::pen,         L"画笔 (P)",   L'P', ToolUse::stroke, penOfDrag)         \
    TOOL(highlighter, ToolIcon::highlighter, L"荧光笔 (H)", L'H', ToolUse::stroke, highlighterOfDrag) \
    TOOL(text,        ToolIcon::text,        L"文字 (T)",   L'T', ToolUse::text,   nullptr)           \
    TOOL(step,        ToolIcon::step,        L"序号 (N)",   L'N', ToolUse::shape,  stepOfDrag)        \
    TOOL(mosaic,      ToolIcon::mosaic,      L"马赛克 (M)", L'M', ToolUse::shape,  mosaicOfDrag)
// clang-format on

#define EDITOR_TOOL_ID(id, ...) id,
enum class EditorTool { EDITOR_TOOLS(EDITOR_TOOL_ID) };
#undef EDITOR_TOOL_ID

struct EditorToolRow {
    EditorTool id;
    ToolIcon icon;
    std::wstring_view tooltip;
    wchar_t key;
    ToolUse use;
    ShapeOfDrag shapeOfDrag;  // set for shapes and strokes
};

#define EDITOR_TOOL_ROW(id, icon, tooltip, key, use, shape) \
    EditorToolRow{EditorTool::id, icon, tooltip, key, use, shape},
inline constexpr EditorToolRow kEditorTools[] = {EDITOR_TOOLS(EDITOR_TOOL_ROW)};
#undef EDITOR_TOOL_ROW

constexpr const EditorToolRow& toolRow(EditorTool tool) {
    return kEditorTools[static_cast<std::size_t>(tool)];
}

// A row that makes marks says how.
constexpr bool everyToolIsWhole() {
    for (const EditorToolRow& row : kEditorTools) {
        const bool makesMarks = row.use == ToolUse::shape || row.use == ToolUse::stroke;
        if (makesMarks != (row.shapeOfDrag != nullptr) || row.key == 0 || row.tooltip.empty())
            return false;
    }
    return true;
}
