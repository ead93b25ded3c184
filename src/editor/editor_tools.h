#pragma once

// The editor's tools, one row each. The EditorTool enum, the toolbar's tool
// buttons and their keys all come from EDITOR_TOOLS; what a press and a drag
// with a tool do comes from its use and its shape. No platform header beyond
// the forms' data.

#include <cstddef>
#include <iterator>
#include <string_view>
#include <type_traits>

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

// Any box kind: from the press to the pointer, a square with Shift.
template <class Box>
MarkShape boxOfDrag(MarkPoint press, MarkPoint now, bool shift) {
    static_assert(isMarkKind<Box>, "a kind of mark needs its row in MARK_KINDS (marks/marks.h)");
    return Box{press, shift ? squaredCorner(press, now) : now};
}
// Any stroke kind: the press, grown by the points the pointer passes.
template <class Stroke>
MarkShape strokeOfDrag(MarkPoint press, MarkPoint, bool) {
    static_assert(isMarkKind<Stroke>, "a kind of mark needs its row in MARK_KINDS (marks/marks.h)");
    return Stroke{{press}};
}
MarkShape lineOfDrag(MarkPoint press, MarkPoint now, bool shift);
MarkShape arrowOfDrag(MarkPoint press, MarkPoint now, bool shift);
MarkShape stepOfDrag(MarkPoint press, MarkPoint now, bool shift);

// id, tooltip (naming the key), key, use, shape of a drag. The toolbar's icon
// is ToolIcon::<id>.
// clang-format off
#define EDITOR_TOOLS(TOOL)                                                              \
    TOOL(select,      L"选择 (V)",   L'V', ToolUse::select, nullptr)                      \
    TOOL(crop,        L"裁剪 (C)",   L'C', ToolUse::crop,   nullptr)                      \
    TOOL(rectangle,   L"矩形 (R)",   L'R', ToolUse::shape,  boxOfDrag<RectangleMark>)     \
    TOOL(ellipse,     L"椭圆 (E)",   L'E', ToolUse::shape,  boxOfDrag<EllipseMark>)       \
    TOOL(line,        L"直线 (L)",   L'L', ToolUse::shape,  lineOfDrag)                   \
    TOOL(arrow,       L"箭头 (A)",   L'A', ToolUse::shape,  arrowOfDrag)                  \
    TOOL(pen,         L"画笔 (P)",   L'P', ToolUse::stroke, strokeOfDrag<PenMark>)        \
    TOOL(highlighter, L"荧光笔 (H)", L'H', ToolUse::stroke, strokeOfDrag<HighlighterMark>) \
    TOOL(text,        L"文字 (T)",   L'T', ToolUse::text,   nullptr)                      \
    TOOL(step,        L"序号 (N)",   L'N', ToolUse::shape,  stepOfDrag)                   \
    TOOL(mosaic,      L"马赛克 (M)", L'M', ToolUse::shape,  boxOfDrag<MosaicMark>)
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

#define EDITOR_TOOL_ROW(id, tooltip, key, use, shape) \
    EditorToolRow{EditorTool::id, ToolIcon::id, tooltip, key, use, shape},
inline constexpr EditorToolRow kEditorTools[] = {EDITOR_TOOLS(EDITOR_TOOL_ROW)};
#undef EDITOR_TOOL_ROW

constexpr const EditorToolRow& toolRow(EditorTool tool) {
    return kEditorTools[static_cast<std::size_t>(tool)];
}

// The toolbar's icons start with one per tool, in the rows' order, named as
// the tools; the others follow (see ToolIcon).
constexpr bool toolIconsFollowTheRows() {
    for (std::size_t i = 0; i < std::size(kEditorTools); ++i)
        if (static_cast<std::size_t>(kEditorTools[i].icon) != i + 1) return false;
    return static_cast<std::size_t>(ToolIcon::swatch) == std::size(kEditorTools) + 1;
}
static_assert(toolIconsFollowTheRows(), "ToolIcon lists one icon per tool, in the rows' order");

// Every tool has a key and a tooltip.
constexpr bool everyToolIsWhole() {
    for (const EditorToolRow& row : kEditorTools)
        if (row.key == 0 || row.tooltip.empty()) return false;
    return true;
}
static_assert(everyToolIsWhole(), "every tool needs a key and a tooltip");

// A row that makes marks says how, by its shape's type: with UBSan, GCC cannot
// tell a function's address from null in a constant expression.
#define EDITOR_TOOL_SHAPE_CHECK(id, tooltip, key, toolUse, shapeOfDrag)        \
    static_assert((toolUse == ToolUse::shape || toolUse == ToolUse::stroke) == \
                      !std::is_null_pointer_v<decltype(shapeOfDrag)>,          \
                  "the tool " #id " makes marks if and only if its row gives their shape");
EDITOR_TOOLS(EDITOR_TOOL_SHAPE_CHECK)
#undef EDITOR_TOOL_SHAPE_CHECK
