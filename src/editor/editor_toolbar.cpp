// The editor's toolbar: the tools, the colours, the widths, undo, redo, the
// zoom and the results, each a button of a row; the keys beside them.

#include <array>
#include <iterator>
#include <string>
#include <utility>

#include "editor/editor_parts.h"
#include "marks/mark_sizes.h"
#include "platform/operations.h"

namespace editor_parts {

namespace {

// A button's handler takes no arguments, so the tool is a template argument and each tool gets a
// function of its own. Text being typed is committed before the tool changes, and the editor is
// looked up only after that.
template <EditorTool tool>
void onToolChosen() {
    commitTyping();
    if (Editor* editor = currentEditor()) editor->session.setTool(tool);
    refresh();
}

struct PresetColor {
    std::wstring_view name;
    Rgb color;
};
// A colour's place in this table is the index its handler is made with, so a row added here gets
// its button and handler without further changes.
constexpr PresetColor kPresetColors[] = {
    {L"红", {0xE5, 0x39, 0x35}}, {L"橙", {0xFB, 0x8C, 0x00}}, {L"黄", {0xFD, 0xD8, 0x35}},
    {L"绿", {0x43, 0xA0, 0x47}}, {L"蓝", {0x1E, 0x88, 0xE5}}, {L"紫", {0x8E, 0x24, 0xAA}},
    {L"黑", {0x00, 0x00, 0x00}}, {L"白", {0xFF, 0xFF, 0xFF}},
};
static_assert(kPresetColors[0].color == kDefaultMarkColor, "red comes first, chosen at the start");

struct WidthChoice {
    ToolIcon icon;
    std::wstring_view name;
    int width;
};
constexpr WidthChoice kWidths[] = {
    {ToolIcon::widthThin, L"细", 2},
    {ToolIcon::widthMedium, L"中", 4},
    {ToolIcon::widthThick, L"粗", 8},
};

template <int index>
void onPresetColorChosen() {
    // Typing is not committed here, unlike on a change of tool: the open text box is shown again
    // with the session's typed text, and with none typed showTypedText does nothing.
    Editor* editor = currentEditor();
    if (!editor) return;
    editor->session.setColor(kPresetColors[index].color);
    showTypedText(*editor);
    refresh();
}

void onMoreColorsChosen() {
    Editor* editor = currentEditor();
    if (!editor) return;
    std::optional<Rgb> chosen = chooseColor(EditorWindow, editor->session.color());
    // The dialog ran its own loop: the editor may have changed meanwhile.
    editor = currentEditor();
    // With no colour chosen, or the editor gone, the session keeps the colour it had. The pointer
    // from before the dialog must not be used here.
    if (!chosen || !editor) return;
    editor->session.setColor(*chosen);
    showTypedText(*editor);
    refresh();
}

template <int index>
void onWidthChosen() {
    Editor* editor = currentEditor();
    if (!editor) return;
    editor->session.setWidth(kWidths[index].width);
    showTypedText(*editor);
    refresh();
}

void onUndo() {
    // While a text box is open, undo only drops that text; the document's own steps are left for
    // the next undo.
    if (textEntryIsOpen(编辑文字框)) {
        cancelTextEntry(编辑文字框);
        return;
    }
    Editor* editor = currentEditor();
    // Undoing a crop needs the picture of the earlier area. When memory for it cannot be had,
    // showCroppedPicture returns false and the step is redone, so that the document's area and the
    // picture shown still agree. An undo that leaves the area alone passes at once.
    if (editor && editor->session.undo() && !showCroppedPicture(*editor)) editor->session.redo();
    refresh();
}

void onRedo() {
    commitTyping();
    Editor* editor = currentEditor();
    // The mirror of undo: a redone crop whose picture cannot be made is undone again.
    if (editor && editor->session.redo() && !showCroppedPicture(*editor)) editor->session.undo();
    refresh();
}

// Zooming changes no mark, so only the toolbar is refreshed, for its percentage.
template <ViewZoom how>
void onZoom() {
    commitTyping();
    zoomView(编辑视图, how);
    refreshToolbar();
}

// Typing is not committed here: the key's row is not marked whileTyping, so Delete stays with an
// open text box.
void onDeleteSelection() {
    if (Editor* editor = currentEditor()) editor->session.deleteSelection();
    refresh();
}

// The step is part of the handler's type, one function per direction and distance: the key rows
// use 1 for a plain arrow and 10 with Shift. Up is negative, as y grows downwards.
template <int dx, int dy>
void onNudge() {
    if (Editor* editor = currentEditor()) editor->session.nudgeSelection(dx, dy);
    refresh();
}

// Handlers for each row of a table, in its order: the buttons are made from
// them, and found again by them.
template <std::size_t... index>
constexpr std::array<Handler, sizeof...(index)> toolHandlers(std::index_sequence<index...>) {
    // Expands to one handler per row: index 0 gives onToolChosen<EditorTool::select>, index 1 the
    // one for crop. Each must be a different function, since buttonRunning tells buttons apart by
    // handler.
    return {onToolChosen<kEditorTools[index].id>...};
}
template <std::size_t... index>
constexpr std::array<Handler, sizeof...(index)> colorHandlers(std::index_sequence<index...>) {
    return {onPresetColorChosen<index>...};
}
template <std::size_t... index>
constexpr std::array<Handler, sizeof...(index)> widthHandlers(std::index_sequence<index...>) {
    return {onWidthChosen<index>...};
}
constexpr auto kToolHandlers = toolHandlers(std::make_index_sequence<std::size(kEditorTools)>());
constexpr auto kColorHandlers = colorHandlers(std::make_index_sequence<std::size(kPresetColors)>());
constexpr auto kWidthHandlers = widthHandlers(std::make_index_sequence<std::size(kWidths)>());

// The order here is the order on the bar. Rows without whileTyping, such as undo, redo and copy,
// leave their keys to an open text box. The zoom label has neither key nor handler.
constexpr ToolButtonForm kHistoryAndZoomButtons[] = {
    {.icon = ToolIcon::undo,
     .tooltip = L"撤销 (Ctrl+Z)",
     .key = L'Z',
     .keys = kCtrlKey,
     .onPressed = onUndo,
     .gapBefore = true},
    {.icon = ToolIcon::redo,
     .tooltip = L"重做 (Ctrl+Y)",
     .key = L'Y',
     .keys = kCtrlKey,
     .onPressed = onRedo},
    {.icon = ToolIcon::zoomOut,
     .tooltip = L"缩小 (Ctrl+-)",
     .key = kKeyMinus,
     .keys = kCtrlKey,
     .onPressed = onZoom<ViewZoom::zoomOut>,
     .whileTyping = true,
     .gapBefore = true},
    {.tooltip = L"缩放比例", .isLabel = true},
    {.icon = ToolIcon::zoomIn,
     .tooltip = L"放大 (Ctrl+=)",
     .key = kKeyEquals,
     .keys = kCtrlKey,
     .onPressed = onZoom<ViewZoom::zoomIn>,
     .whileTyping = true},
    {.text = L"适合",
     .tooltip = L"适合窗口 (Ctrl+0)",
     .key = L'0',
     .keys = kCtrlKey,
     .onPressed = onZoom<ViewZoom::fit>,
     .whileTyping = true},
    {.text = L"1:1",
     .tooltip = L"原始大小 (Ctrl+1)",
     .key = L'1',
     .keys = kCtrlKey,
     .onPressed = onZoom<ViewZoom::actualSize>,
     .whileTyping = true},
    {.text = L"完成",
     .tooltip = L"完成 (Enter)",
     .key = kKeyEnter,
     .onPressed = onDone,
     .gapBefore = true},
    {.text = L"复制",
     .tooltip = L"复制 (Ctrl+C)",
     .key = L'C',
     .keys = kCtrlKey,
     .onPressed = onCopy},
    {.text = L"提取文字",
     .tooltip = L"提取文字 (Ctrl+Shift+C)",
     .key = L'C',
     .keys = kCtrlKey | kShiftKey,
     .onPressed = onExtractText,
     .whileTyping = true},
    // Ctrl+S and Ctrl+T mean nothing to the text box: they commit it and act.
    {.text = L"保存",
     .tooltip = L"保存 (Ctrl+S)",
     .key = L'S',
     .keys = kCtrlKey,
     .onPressed = onSave,
     .whileTyping = true},
    {.text = L"钉在桌面",
     .tooltip = L"钉在桌面 (Ctrl+T)",
     .key = L'T',
     .keys = kCtrlKey,
     .onPressed = onPin,
     .whileTyping = true},
};

// The tools, a gap, the colours and 更多颜色…, a gap, the widths, then the rest.
constexpr auto kButtons = [] {
    constexpr std::size_t tools = std::size(kEditorTools), colors = std::size(kPresetColors),
                          widths = std::size(kWidths);
    // The 1 is for 更多颜色…, which has no table row. With 11 tools, 8 colours, 3 widths and 12
    // further buttons the size is 35; a new table row enlarges it by itself.
    std::array<ToolButtonForm, tools + colors + 1 + widths + std::size(kHistoryAndZoomButtons)>
        buttons{};
    std::size_t at = 0;
    // The tools' keys are plain letters without whileTyping, so a V typed into the text box stays
    // text.
    for (std::size_t i = 0; i < tools; ++i)
        buttons[at++] = {.icon = kEditorTools[i].icon,
                         .tooltip = kEditorTools[i].tooltip,
                         .key = kEditorTools[i].key,
                         .onPressed = kToolHandlers[i]};
    // Only the first colour opens a gap, which sets the group apart from the tools; the widths
    // below do the same.
    for (std::size_t i = 0; i < colors; ++i)
        buttons[at++] = {.icon = ToolIcon::swatch,
                         .tooltip = kPresetColors[i].name,
                         .onPressed = kColorHandlers[i],
                         .swatch = kPresetColors[i].color,
                         .gapBefore = i == 0};
    buttons[at++] = {
        .icon = ToolIcon::moreColors, .tooltip = L"更多颜色…", .onPressed = onMoreColorsChosen};
    for (std::size_t i = 0; i < widths; ++i)
        buttons[at++] = {.icon = kWidths[i].icon,
                         .tooltip = kWidths[i].name,
                         .onPressed = kWidthHandlers[i],
                         .gapBefore = i == 0};
    for (const ToolButtonForm& button : kHistoryAndZoomButtons) buttons[at++] = button;
    return buttons;
}();

}  // namespace

// Keys that have no button, or are a second way to a button's command, such as Ctrl+Shift+Z for
// redo and the number pad for zoom.
constexpr KeyCommandForm kKeyCommands[kKeyCommandCount] = {
    {.key = L'Z', .keys = kCtrlKey | kShiftKey, .onPressed = onRedo},
    {.key = kKeyPadPlus,
     .keys = kCtrlKey,
     .onPressed = onZoom<ViewZoom::zoomIn>,
     .whileTyping = true},
    {.key = kKeyPadMinus,
     .keys = kCtrlKey,
     .onPressed = onZoom<ViewZoom::zoomOut>,
     .whileTyping = true},
    {.key = kKeyDelete, .onPressed = onDeleteSelection},
    {.key = kKeyLeft, .onPressed = onNudge<-1, 0>},
    {.key = kKeyRight, .onPressed = onNudge<1, 0>},
    {.key = kKeyUp, .onPressed = onNudge<0, -1>},
    {.key = kKeyDown, .onPressed = onNudge<0, 1>},
    {.key = kKeyLeft, .keys = kShiftKey, .onPressed = onNudge<-10, 0>},
    {.key = kKeyRight, .keys = kShiftKey, .onPressed = onNudge<10, 0>},
    {.key = kKeyUp, .keys = kShiftKey, .onPressed = onNudge<0, -10>},
    {.key = kKeyDown, .keys = kShiftKey, .onPressed = onNudge<0, 10>},
};
// Too many rows fail to compile, but too few would leave the array's end zero-filled without a
// word. With 11 rows, the twelfth would have key 0 and be caught here.
static_assert(kKeyCommands[kKeyCommandCount - 1].key != 0, "a key command without its row");

namespace {

// A key means one thing: a new tool's key may not be another button's or command's.
constexpr bool keysAreDistinct() {
    // Key and modifiers are compared together, so plain C (crop), Ctrl+C (copy) and Ctrl+Shift+C
    // (extract text) do not clash.
    auto clash = [](wchar_t key, int keys, const auto& others, std::size_t from) {
        for (std::size_t i = from; i < std::size(others); ++i)
            if (others[i].key == key && others[i].keys == keys) return true;
        return false;
    };
    // Starting at i + 1 compares each pair of buttons once and no button with itself. Buttons
    // without a key are skipped, or the colour swatches would clash with each other.
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        const ToolButtonForm& button = kButtons[i];
        if (button.key && (clash(button.key, button.keys, kButtons, i + 1) ||
                           clash(button.key, button.keys, kKeyCommands, 0)))
            return false;
    }
    // Buttons were already compared with commands above, so only the commands among themselves
    // remain.
    for (std::size_t i = 0; i < std::size(kKeyCommands); ++i)
        if (clash(kKeyCommands[i].key, kKeyCommands[i].keys, kKeyCommands, i + 1)) return false;
    return true;
}
static_assert(keysAreDistinct(), "two buttons or commands share a key");

// Each button is found by what it does, never by where it is.
const ToolButtonForm& buttonRunning(Handler handler) {
    for (const ToolButtonForm& button : kButtons)
        if (button.onPressed == handler) return button;
    return kButtons.front();  // not reached: every handler asked for has its button
}

// The label runs no handler, so buttonRunning cannot find it; its isLabel mark does.
const ToolButtonForm& zoomLabel() {
    for (const ToolButtonForm& button : kButtons)
        if (button.isLabel) return button;
    return kButtons.front();
}

}  // namespace

// Sets the whole toolbar from the session's present state, so it can be called after any change
// and however often. Text extraction also gets it as a callback.
void refreshToolbar() {
    Editor* editor = currentEditor();
    if (!editor) return;
    const EditSession& session = editor->session;
    for (std::size_t i = 0; i < std::size(kEditorTools); ++i)
        setToolChecked(编辑工具栏, buttonRunning(kToolHandlers[i]),
                       kEditorTools[i].id == session.tool());
    // A colour from the dialog that equals no preset leaves all the swatches unchecked.
    for (std::size_t i = 0; i < std::size(kPresetColors); ++i)
        setToolChecked(编辑工具栏, buttonRunning(kColorHandlers[i]),
                       kPresetColors[i].color == session.color());
    for (std::size_t i = 0; i < std::size(kWidths); ++i)
        setToolChecked(编辑工具栏, buttonRunning(kWidthHandlers[i]),
                       kWidths[i].width == session.width());
    setToolEnabled(编辑工具栏, buttonRunning(onUndo), session.document().canUndo());
    setToolEnabled(编辑工具栏, buttonRunning(onRedo), session.document().canRedo());
    // The button is off while text is being recognized for this window, and the next refresh after
    // that turns it on again.
    setToolEnabled(编辑工具栏, buttonRunning(onExtractText), !recognizingFor(eventWindow()));
    setToolText(编辑工具栏, zoomLabel(), std::to_wstring(viewZoomPercent(编辑视图)) + L"%");
}

}  // namespace editor_parts

using namespace editor_parts;

// The view in editor_window.cpp starts at y = 34, right below this height; the two numbers must
// change together.
constexpr ControlForm 编辑工具栏{
    .kind = ControlKind::toolbar,
    .name = L"编辑工具栏",
    .bounds = {0, 0, 940, 34},
    .toolbar = {.buttons = kButtons},
    .dock = Dock::top,
};
