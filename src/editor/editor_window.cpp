#include "editor/editor_window.h"

#include <iterator>
#include <map>
#include <string>

#include "editor/edit_session.h"
#include "main_window/main_window.h"
#include "main_window/save_command.h"
#include "marks/mark_sizes.h"
#include "pin/pin_window.h"
#include "platform/operations.h"
#include "resources/resource_ids.h"

namespace {

struct Editor {
    Picture picture;
    EditSession session;
    // The revision last applied, saved or copied; the plain capture is 0.
    std::uint64_t keptRevision = 0;
    ImageBytes flattened;
    std::uint64_t flattenedRevision = ~std::uint64_t{0};
};

std::map<WindowId, Editor> editors;

// Pixels of the screen around a mark or a handle that still take it.
constexpr float kReachOnScreen = 5;

Editor* currentEditor() {
    auto found = editors.find(eventWindow());
    return found == editors.end() ? nullptr : &found->second;
}

// The picture with every mark drawn in, made once per revision.
const ImageBytes& flattenedPicture(Editor& editor) {
    std::uint64_t revision = editor.session.document().revision();
    if (editor.flattenedRevision != revision) {
        editor.flattened = flattenMarks(editor.picture.image, editor.session.document().marks());
        editor.flattenedRevision = editor.flattened.empty() ? ~std::uint64_t{0} : revision;
    }
    return editor.flattened;
}

void keep(Editor& editor) {
    editor.keptRevision = editor.session.document().revision();
}

void refreshToolbar();

void refreshView() {
    Editor* editor = currentEditor();
    if (!editor) return;
    const EditSession& session = editor->session;
    showMarks(编辑视图, session.shownMarks(), session.shownHandles(),
              session.shownSelectionBounds());
}

void refresh() {
    refreshView();
    refreshToolbar();
}

// A text box being typed is committed before anything else happens to the
// editor (a tool, a zoom, a result); undo cancels it instead. The zoom keys
// reach their commands while typing (they type nothing); the others are text.
void commitTyping() {
    if (textEntryIsOpen(编辑文字框)) commitTextEntry(编辑文字框);
}

void showTypedText(const Editor& editor) {
    const auto& typed = editor.session.typedText();
    if (!typed) return;
    openTextEntryOverView(编辑文字框, 编辑视图, typed->origin, textPixelHeight(typed->width),
                          typed->color, typed->text);
}

template <EditorTool tool>
void onToolChosen() {
    commitTyping();
    if (Editor* editor = currentEditor()) editor->session.setTool(tool);
    refresh();
}

constexpr Color kPresetColors[] = {
    {0xE5, 0x39, 0x35}, {0xFB, 0x8C, 0x00}, {0xFD, 0xD8, 0x35}, {0x43, 0xA0, 0x47},
    {0x1E, 0x88, 0xE5}, {0x8E, 0x24, 0xAA}, {0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF},
};
constexpr int kWidths[] = {2, 4, 8};

template <int index>
void onPresetColorChosen() {
    Editor* editor = currentEditor();
    if (!editor) return;
    editor->session.setColor(kPresetColors[index]);
    showTypedText(*editor);
    refresh();
}

void onMoreColorsChosen() {
    Editor* editor = currentEditor();
    if (!editor) return;
    std::optional<Color> chosen = chooseColor(EditorWindow, editor->session.color());
    // The dialog ran its own loop: the editor may have changed meanwhile.
    editor = currentEditor();
    if (!chosen || !editor) return;
    editor->session.setColor(*chosen);
    showTypedText(*editor);
    refresh();
}

template <int index>
void onWidthChosen() {
    Editor* editor = currentEditor();
    if (!editor) return;
    editor->session.setWidth(kWidths[index]);
    showTypedText(*editor);
    refresh();
}

void onUndo() {
    if (textEntryIsOpen(编辑文字框)) {
        cancelTextEntry(编辑文字框);
        return;
    }
    if (Editor* editor = currentEditor()) editor->session.undo();
    refresh();
}

void onRedo() {
    commitTyping();
    if (Editor* editor = currentEditor()) editor->session.redo();
    refresh();
}

template <ViewZoom how>
void onZoom() {
    commitTyping();
    zoomView(编辑视图, how);
    refreshToolbar();
}

void onDeleteSelection() {
    if (Editor* editor = currentEditor()) editor->session.deleteSelection();
    refresh();
}

template <int dx, int dy>
void onNudge() {
    if (Editor* editor = currentEditor()) editor->session.nudgeSelection(dx, dy);
    refresh();
}

void onDone() {
    commitTyping();
    Editor* editor = currentEditor();
    if (!editor) return;
    const ImageBytes& flattened = flattenedPicture(*editor);
    std::optional<ImageBytes> result = flattened.tryCopy();
    if (flattened.empty() || !result) {
        showMessage(EditorWindow, L"无法生成编辑后的图片。");
        return;
    }
    showInMainWindow(editor->picture.withImage(std::move(*result)));
    keep(*editor);
    destroyWindow(eventWindow());
}

void onCopy() {
    commitTyping();
    Editor* editor = currentEditor();
    if (editor && copyImage(EditorWindow, flattenedPicture(*editor))) keep(*editor);
}

void onSave() {
    commitTyping();
    Editor* editor = currentEditor();
    if (!editor) return;
    if (!savePictureThroughDialog(编辑对话框, flattenedPicture(*editor))) return;
    if ((editor = currentEditor())) keep(*editor);
}

// A pin of the picture with its marks, centred on this editor's display.
void onPin() {
    commitTyping();
    Editor* editor = currentEditor();
    if (!editor) return;
    const ImageBytes& flattened = flattenedPicture(*editor);
    std::optional<ImageBytes> copy = flattened.tryCopy();
    if (!copy) return;
    pinPicture(editor->picture.withImage(std::move(*copy)),
               {.cameFrom = eventWindow(), .centred = true});
}

float reachInImagePixels() {
    return kReachOnScreen * 100.0f / static_cast<float>(viewZoomPercent(编辑视图));
}

MarkPoint pointAt(int x, int y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

// A click outside the box being typed only commits it; with 文字 a click
// opens a box there.
void onViewPress(int x, int y, int keys) {
    if (textEntryIsOpen(编辑文字框)) {
        commitTextEntry(编辑文字框);
        return;
    }
    Editor* editor = currentEditor();
    if (!editor) return;
    if (editor->session.tool() == EditorTool::text) {
        editor->session.startText(pointAt(x, y));
        showTypedText(*editor);
        refresh();
        return;
    }
    editor->session.press(pointAt(x, y), keys, reachInImagePixels());
    refreshView();
}

// With 选择, a double-click on a text edits it again.
void onViewDoubleClick(int x, int y, int) {
    Editor* editor = currentEditor();
    if (!editor || editor->session.tool() != EditorTool::select || textEntryIsOpen(编辑文字框))
        return;
    editor->session.cancelDrag();
    if (!editor->session.startTextEditAt(pointAt(x, y), reachInImagePixels())) return;
    // The view drops the text first, so that the box does not show it twice.
    refresh();
    showTypedText(*editor);
}

// The box's size is measured large, where rounding hardly counts, per em.
constexpr int kMeasuringEm = 100;

void onTextCommitted(std::wstring_view text) {
    Editor* editor = currentEditor();
    if (!editor) return;
    Size box = measureText(text, kMeasuringEm);
    editor->session.commitText(std::wstring(text), static_cast<float>(box.width) / kMeasuringEm,
                               static_cast<float>(box.height) / kMeasuringEm);
    refresh();
}

void onTextCancelled() {
    if (Editor* editor = currentEditor()) editor->session.cancelText();
    refresh();
}

void onViewMove(int x, int y, int keys) {
    Editor* editor = currentEditor();
    if (!editor || !editor->session.dragging()) return;
    editor->session.drag(pointAt(x, y), keys);
    refreshView();
}

void onViewRelease(int x, int y, int keys) {
    Editor* editor = currentEditor();
    if (!editor || !editor->session.dragging()) return;
    editor->session.release(pointAt(x, y), keys);
    refresh();
}

void onViewChanged() {
    commitTyping();
    refreshToolbar();
}

void openOn(Picture picture) {
    Editor& editor = editors[eventWindow()];
    editor.picture = std::move(picture);
    setViewPicture(编辑视图, editor.picture.image);
    fitWindowToPicture(EditorWindow, 编辑视图, MainWindow);
    zoomView(编辑视图, ViewZoom::fitIfLarger);
    refresh();
}

// A picture dropped on an editor opens in an editor of its own.
void onFileDropped(std::wstring_view path) {
    ImageBytes opened = openImageFile(EditorWindow, path);
    if (!opened.empty())
        openEditor(EditorWindow, Picture{std::move(opened), OpenedFromFile{std::wstring(path)}});
}

void onEditorDestroyed() {
    editors.erase(eventWindow());
}

// A drag in progress is dropped first; unkept marks are given up only when
// the user says so.
bool editorMayClose() {
    commitTyping();
    Editor* editor = currentEditor();
    if (!editor) return true;
    if (editor->session.dragging()) {
        editor->session.cancelDrag();
        refreshView();
        return false;
    }
    if (editor->session.document().revision() == editor->keptRevision) return true;
    return askQuestion(EditorWindow, L"放弃对图片的修改吗？", L"放弃", L"取消");
}

constexpr ToolButtonForm kButtons[] = {
    {.icon = ToolIcon::select,
     .tooltip = L"选择 (V)",
     .key = L'V',
     .onPressed = onToolChosen<EditorTool::select>},
    {.icon = ToolIcon::rectangle,
     .tooltip = L"矩形 (R)",
     .key = L'R',
     .onPressed = onToolChosen<EditorTool::rectangle>},
    {.icon = ToolIcon::ellipse,
     .tooltip = L"椭圆 (E)",
     .key = L'E',
     .onPressed = onToolChosen<EditorTool::ellipse>},
    {.icon = ToolIcon::line,
     .tooltip = L"直线 (L)",
     .key = L'L',
     .onPressed = onToolChosen<EditorTool::line>},
    {.icon = ToolIcon::arrow,
     .tooltip = L"箭头 (A)",
     .key = L'A',
     .onPressed = onToolChosen<EditorTool::arrow>},
    {.icon = ToolIcon::pen,
     .tooltip = L"画笔 (P)",
     .key = L'P',
     .onPressed = onToolChosen<EditorTool::pen>},
    {.icon = ToolIcon::highlighter,
     .tooltip = L"荧光笔 (H)",
     .key = L'H',
     .onPressed = onToolChosen<EditorTool::highlighter>},
    {.icon = ToolIcon::text,
     .tooltip = L"文字 (T)",
     .key = L'T',
     .onPressed = onToolChosen<EditorTool::text>},
    {.icon = ToolIcon::step,
     .tooltip = L"序号 (N)",
     .key = L'N',
     .onPressed = onToolChosen<EditorTool::step>},
    {.icon = ToolIcon::mosaic,
     .tooltip = L"马赛克 (M)",
     .key = L'M',
     .onPressed = onToolChosen<EditorTool::mosaic>},
    {.icon = ToolIcon::swatch,
     .tooltip = L"红",
     .onPressed = onPresetColorChosen<0>,
     .swatch = kPresetColors[0],
     .gapBefore = true},
    {.icon = ToolIcon::swatch,
     .tooltip = L"橙",
     .onPressed = onPresetColorChosen<1>,
     .swatch = kPresetColors[1]},
    {.icon = ToolIcon::swatch,
     .tooltip = L"黄",
     .onPressed = onPresetColorChosen<2>,
     .swatch = kPresetColors[2]},
    {.icon = ToolIcon::swatch,
     .tooltip = L"绿",
     .onPressed = onPresetColorChosen<3>,
     .swatch = kPresetColors[3]},
    {.icon = ToolIcon::swatch,
     .tooltip = L"蓝",
     .onPressed = onPresetColorChosen<4>,
     .swatch = kPresetColors[4]},
    {.icon = ToolIcon::swatch,
     .tooltip = L"紫",
     .onPressed = onPresetColorChosen<5>,
     .swatch = kPresetColors[5]},
    {.icon = ToolIcon::swatch,
     .tooltip = L"黑",
     .onPressed = onPresetColorChosen<6>,
     .swatch = kPresetColors[6]},
    {.icon = ToolIcon::swatch,
     .tooltip = L"白",
     .onPressed = onPresetColorChosen<7>,
     .swatch = kPresetColors[7]},
    {.icon = ToolIcon::moreColors, .tooltip = L"更多颜色…", .onPressed = onMoreColorsChosen},
    {.icon = ToolIcon::widthThin,
     .tooltip = L"细",
     .onPressed = onWidthChosen<0>,
     .gapBefore = true},
    {.icon = ToolIcon::widthMedium, .tooltip = L"中", .onPressed = onWidthChosen<1>},
    {.icon = ToolIcon::widthThick, .tooltip = L"粗", .onPressed = onWidthChosen<2>},
    {.icon = ToolIcon::undo,
     .tooltip = L"撤销 (Ctrl+Z)",
     .key = L'Z',
     .keys = 1,
     .onPressed = onUndo,
     .gapBefore = true},
    {.icon = ToolIcon::redo,
     .tooltip = L"重做 (Ctrl+Y)",
     .key = L'Y',
     .keys = 1,
     .onPressed = onRedo},
    {.icon = ToolIcon::zoomOut,
     .tooltip = L"缩小 (Ctrl+-)",
     .key = kKeyMinus,
     .keys = 1,
     .onPressed = onZoom<ViewZoom::zoomOut>,
     .whileTyping = true,
     .gapBefore = true},
    {.tooltip = L"缩放比例", .isLabel = true},
    {.icon = ToolIcon::zoomIn,
     .tooltip = L"放大 (Ctrl+=)",
     .key = kKeyEquals,
     .keys = 1,
     .onPressed = onZoom<ViewZoom::zoomIn>,
     .whileTyping = true},
    {.text = L"适合",
     .tooltip = L"适合窗口 (Ctrl+0)",
     .key = L'0',
     .keys = 1,
     .onPressed = onZoom<ViewZoom::fit>,
     .whileTyping = true},
    {.text = L"1:1",
     .tooltip = L"原始大小 (Ctrl+1)",
     .key = L'1',
     .keys = 1,
     .onPressed = onZoom<ViewZoom::actualSize>,
     .whileTyping = true},
    {.text = L"完成",
     .tooltip = L"完成 (Enter)",
     .key = kKeyEnter,
     .onPressed = onDone,
     .gapBefore = true},
    {.text = L"复制", .tooltip = L"复制 (Ctrl+C)", .key = L'C', .keys = 1, .onPressed = onCopy},
    // Ctrl+S and Ctrl+T mean nothing to the text box: they commit it and act.
    {.text = L"保存",
     .tooltip = L"保存 (Ctrl+S)",
     .key = L'S',
     .keys = 1,
     .onPressed = onSave,
     .whileTyping = true},
    {.text = L"钉在桌面",
     .tooltip = L"钉在桌面 (Ctrl+T)",
     .key = L'T',
     .keys = 1,
     .onPressed = onPin,
     .whileTyping = true},
};
constexpr int kFirstColorButton = 10;
constexpr int kFirstWidthButton = 19;
constexpr int kUndoButton = 22;
constexpr int kRedoButton = 23;
constexpr int kZoomLabel = 25;

constexpr EditorTool kToolOfButton[] = {
    EditorTool::select, EditorTool::rectangle, EditorTool::ellipse,     EditorTool::line,
    EditorTool::arrow,  EditorTool::pen,       EditorTool::highlighter, EditorTool::text,
    EditorTool::step,   EditorTool::mosaic,
};

void refreshToolbar() {
    Editor* editor = currentEditor();
    if (!editor) return;
    const EditSession& session = editor->session;
    for (int i = 0; i < static_cast<int>(std::size(kToolOfButton)); ++i)
        setToolChecked(编辑工具栏, kButtons[i], kToolOfButton[i] == session.tool());
    for (int i = 0; i < 8; ++i)
        setToolChecked(编辑工具栏, kButtons[kFirstColorButton + i],
                       kPresetColors[i] == session.color());
    for (int i = 0; i < 3; ++i)
        setToolChecked(编辑工具栏, kButtons[kFirstWidthButton + i], kWidths[i] == session.width());
    setToolEnabled(编辑工具栏, kButtons[kUndoButton], session.document().canUndo());
    setToolEnabled(编辑工具栏, kButtons[kRedoButton], session.document().canRedo());
    setToolText(编辑工具栏, kButtons[kZoomLabel],
                std::to_wstring(viewZoomPercent(编辑视图)) + L"%");
}

constexpr KeyCommandForm kKeyCommands[] = {
    {.key = L'Z', .keys = 3, .onPressed = onRedo},
    {.key = kKeyPadPlus, .keys = 1, .onPressed = onZoom<ViewZoom::zoomIn>, .whileTyping = true},
    {.key = kKeyPadMinus, .keys = 1, .onPressed = onZoom<ViewZoom::zoomOut>, .whileTyping = true},
    {.key = kKeyDelete, .onPressed = onDeleteSelection},
    {.key = kKeyLeft, .onPressed = onNudge<-1, 0>},
    {.key = kKeyRight, .onPressed = onNudge<1, 0>},
    {.key = kKeyUp, .onPressed = onNudge<0, -1>},
    {.key = kKeyDown, .onPressed = onNudge<0, 1>},
    {.key = kKeyLeft, .keys = 2, .onPressed = onNudge<-10, 0>},
    {.key = kKeyRight, .keys = 2, .onPressed = onNudge<10, 0>},
    {.key = kKeyUp, .keys = 2, .onPressed = onNudge<0, -10>},
    {.key = kKeyDown, .keys = 2, .onPressed = onNudge<0, 10>},
};

// The text box first: it lies over the view.
constexpr const ControlForm* kControls[] = {&编辑文字框, &编辑工具栏, &编辑视图, &编辑对话框};

}  // namespace

constexpr ControlForm 编辑工具栏{
    .kind = ControlKind::toolbar,
    .name = L"编辑工具栏",
    .bounds = {0, 0, 940, 34},
    .toolbar = {.buttons = kButtons},
    .dock = Dock::top,
};

constexpr ControlForm 编辑文字框{
    .kind = ControlKind::textEntry,
    .name = L"编辑文字框",
    .textEntry = {.onCommitted = onTextCommitted, .onCancelled = onTextCancelled},
};

constexpr ControlForm 编辑视图{
    .kind = ControlKind::markView,
    .name = L"编辑视图",
    .bounds = {0, 34, 940, 500},
    .onPointerMove = onViewMove,
    .onLeftPress = onViewPress,
    .onLeftRelease = onViewRelease,
    .onDoubleClick = onViewDoubleClick,
    .onViewChanged = onViewChanged,
    .dock = Dock::fill,
};

constexpr ControlForm 编辑对话框{
    .kind = ControlKind::fileDialog,
    .name = L"编辑对话框",
    .fileDialog = kPictureSaveDialog,
};

constexpr WindowForm EditorWindow{
    .title = L"编辑图片 - 琥柚星截图软件工具V1.0",
    .designedBounds = {0, 0, 960, 600},
    .frame = FrameStyle::resizable,
    .escCloses = true,
    .manyInstances = true,
    .iconResource = IDI_APP_ICON,
    .controls = kControls,
    .keyCommands = kKeyCommands,
    .onWillBeDestroyed = onEditorDestroyed,
    .mayClose = editorMayClose,
    .onFileDropped = onFileDropped,
};

void openEditor(const WindowForm& opener, Picture&& picture) {
    if (picture.empty()) return;
    if (!drawingAvailable()) {
        showMessage(opener, L"无法打开编辑器：系统的绘图组件 GDI+ 无法启动。");
        return;
    }
    loadWindow(EditorWindow, [&] { openOn(std::move(picture)); });
}

void openEditor(const WindowForm& opener, const Picture& picture) {
    if (picture.empty()) return;
    std::optional<Picture> copy = picture.tryCopy();
    if (!copy) {
        showMessage(opener, L"内存不足，无法打开编辑器。");
        return;
    }
    openEditor(opener, std::move(*copy));
}

bool editorsHoldUnkeptChanges() {
    for (const auto& [id, editor] : editors)
        if (editor.session.document().revision() != editor.keptRevision) return true;
    return false;
}

void releaseEditors() {
    editors.clear();
}
