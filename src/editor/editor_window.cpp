#include "editor/editor_window.h"

#include <array>
#include <iterator>
#include <map>
#include <string>
#include <utility>

#include "editor/edit_session.h"
#include "image/bmp_crop.h"
#include "image/bmp_reader.h"
#include "marks/mark_sizes.h"
#include "pin/pin_window.h"
#include "platform/operations.h"
#include "resources/resource_ids.h"
#include "save_dialog/save_dialog.h"
#include "text_window/text_window.h"
#include "texts/program_texts.h"
#include "texts/title.h"

namespace {

struct Editor {
    Picture picture;  // as opened
    // Where 完成 puts the picture, as its opener said.
    PictureReceiver done = nullptr;
    // The picture cut to the document's area, when it is cut.
    ImageBytes cropped;
    Rect shownArea;
    // The area shown at the last refresh of the view.
    Rect refreshedArea;
    EditSession session;
    // The revision last applied, saved or copied; the plain capture is 0.
    std::uint64_t keptRevision = 0;
    ImageBytes flattened;
    std::uint64_t flattenedRevision = ~std::uint64_t{0};
    // The marks `flattened` holds and the area it was cut to: a change of
    // marks redraws only where they differ.
    std::vector<MarkRef> flattenedMarks;
    Rect flattenedArea;
};

std::map<WindowId, Editor> editors;

// Pixels of the screen around a mark or a handle that still take it.
constexpr float kReachOnScreen = 5;

Editor* currentEditor() {
    auto found = editors.find(eventWindow());
    return found == editors.end() ? nullptr : &found->second;
}

const ImageBytes& pictureOf(const Editor& editor) {
    return editor.cropped.empty() ? editor.picture.image : editor.cropped;
}

// The picture with every mark drawn in, brought up to date once per revision
// from the one before while the picture is cut the same.
const ImageBytes& flattenedPicture(Editor& editor) {
    const MarkDocument& document = editor.session.document();
    std::uint64_t revision = document.revision();
    if (editor.flattenedRevision != revision) {
        const std::vector<MarkRef>& marks = document.marks();
        if (editor.flattened.empty() || editor.flattenedArea != document.area() ||
            !reflattenMarks(editor.flattened, pictureOf(editor), editor.flattenedMarks, marks))
            editor.flattened = flattenMarks(pictureOf(editor), marks);
        const bool made = !editor.flattened.empty();
        editor.flattenedMarks = made ? marks : std::vector<MarkRef>{};
        editor.flattenedArea = document.area();
        editor.flattenedRevision = made ? revision : ~std::uint64_t{0};
    }
    return editor.flattened;
}

// The flattened picture, or none after a message saying why.
const ImageBytes* flattenedOrSay(Editor& editor) {
    const ImageBytes& flattened = flattenedPicture(editor);
    if (!flattened.empty()) return &flattened;
    showMessage(EditorWindow, texts::kNoMemoryForEditedPicture);
    return nullptr;
}

void keep(Editor& editor) {
    editor.keptRevision = editor.session.document().revision();
    sessionConditionChanged(EditorWindow);
}

bool holdsUnkeptChanges(const Editor& editor) {
    return editor.session.document().revision() != editor.keptRevision;
}

// A log-off or restart would lose the marks.
bool editorKeepsSession() {
    Editor* editor = currentEditor();
    return editor && holdsUnkeptChanges(*editor);
}

void refreshToolbar();

// After a crop, its undo or its redo the view shows the picture the document
// now covers, whole. False, after saying so, when the memory for it cannot be
// had: the caller takes the step back.
bool showCroppedPicture(Editor& editor) {
    const Rect area = editor.session.document().area();
    if (area == editor.shownArea) return true;
    const std::optional<Bmp24View> opened = readBmp24(editor.picture.image.bytes());
    if (!opened) return true;
    if (area == Rect{0, 0, opened->width, opened->height}) {
        editor.cropped.release();
    } else {
        std::optional<ImageBytes> cut =
            croppedBmp24(*opened, {area.left, area.top, area.right, area.bottom});
        if (!cut) {
            showMessage(EditorWindow, texts::kNoMemoryToCrop);
            return false;
        }
        editor.cropped = std::move(*cut);
    }
    editor.shownArea = area;
    setViewPictureFitted(编辑视图, pictureOf(editor));
    return true;
}

void refreshView() {
    Editor* editor = currentEditor();
    if (!editor) return;
    // A crop, its undo or its redo has just shown a new picture when the area
    // differs from the last refresh's.
    const bool newPicture = editor->shownArea != editor->refreshedArea;
    editor->refreshedArea = editor->shownArea;
    const EditSession& session = editor->session;
    showCropArea(编辑视图, session.cropArea());
    showMarks(编辑视图, session.shownMarks(), session.shownHandles(),
              session.shownSelectionBounds());
    // Kept up to date change by change, so that a result waits for none of it.
    // A crop (or its undo) makes a new picture: it is flattened at the next
    // change or result, so that the crop itself waits for none of it either.
    if (session.document().revision() != 0 && !newPicture) flattenedPicture(*editor);
}

void refresh() {
    refreshView();
    refreshToolbar();
    // Undone back to what was kept, nothing is lost any more.
    sessionConditionChanged(EditorWindow);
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

struct PresetColor {
    std::wstring_view name;
    Rgb color;
};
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
    if (textEntryIsOpen(编辑文字框)) {
        cancelTextEntry(编辑文字框);
        return;
    }
    Editor* editor = currentEditor();
    if (editor && editor->session.undo() && !showCroppedPicture(*editor)) editor->session.redo();
    refresh();
}

void onRedo() {
    commitTyping();
    Editor* editor = currentEditor();
    if (editor && editor->session.redo() && !showCroppedPicture(*editor)) editor->session.undo();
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

void applyCrop(Editor& editor) {
    if (editor.session.applyCrop() && !showCroppedPicture(editor)) editor.session.undo();
    refresh();
}

// The edited picture keeps the origin it opened with; a capture's region
// becomes that of the part cropped, so that its pin opens where that part was.
Picture editedPicture(const Editor& editor, ImageBytes image) {
    Picture edited = editor.picture.withImage(std::move(image));
    if (auto* captured = std::get_if<CapturedInThisRun>(&edited.origin)) {
        const Rect area = editor.session.document().area();
        const Rect was = captured->region;
        captured->region = {was.left + area.left, was.top + area.top, was.left + area.right,
                            was.top + area.bottom};
    }
    return edited;
}

// While a crop rectangle shows, Enter applies it and does nothing else.
void onDone() {
    commitTyping();
    Editor* editor = currentEditor();
    if (!editor) return;
    if (editor->session.cropArea()) {
        applyCrop(*editor);
        return;
    }
    const ImageBytes* flattened = flattenedOrSay(*editor);
    std::optional<ImageBytes> result = flattened ? flattened->tryCopy() : std::nullopt;
    if (!result) {
        if (flattened) showMessage(EditorWindow, texts::kNoMemoryForEditedPicture);
        return;
    }
    if (editor->done) editor->done(editedPicture(*editor, std::move(*result)));
    keep(*editor);
    destroyWindow(eventWindow());
}

void onCopy() {
    commitTyping();
    Editor* editor = currentEditor();
    if (!editor) return;
    const ImageBytes* flattened = flattenedOrSay(*editor);
    if (flattened && copyImage(EditorWindow, *flattened)) keep(*editor);
}

// The picture as it would be copied, a mosaic hiding what is beneath it.
void onExtractText() {
    commitTyping();
    Editor* editor = currentEditor();
    if (!editor) return;
    const ImageBytes* flattened = flattenedOrSay(*editor);
    if (flattened && extractText(eventWindow(), *flattened, refreshToolbar)) refreshToolbar();
}

void onSave() {
    commitTyping();
    Editor* editor = currentEditor();
    if (!editor) return;
    const ImageBytes* flattened = flattenedOrSay(*editor);
    if (!flattened || !savePictureThroughDialog(*flattened)) return;
    if ((editor = currentEditor())) keep(*editor);
}

// A pin of the picture with its marks, centred on this editor's display.
void onPin() {
    commitTyping();
    Editor* editor = currentEditor();
    if (!editor) return;
    const ImageBytes* flattened = flattenedOrSay(*editor);
    std::optional<ImageBytes> copy = flattened ? flattened->tryCopy() : std::nullopt;
    if (!copy) {
        if (flattened) showMessage(EditorWindow, texts::kNoMemoryForEditedPicture);
        return;
    }
    pinPicture(editedPicture(*editor, std::move(*copy)),
               {.cameFrom = eventWindow(), .centred = true},
               [done = editor->done](WindowId opener, Picture picture) {
                   openEditor(opener, std::move(picture), done);
               });
}

float reachInImagePixels() {
    return kReachOnScreen * 100.0f / static_cast<float>(viewZoomPercent(编辑视图));
}

MarkPoint pointAt(int x, int y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

// A click outside the box being typed only commits it; with 文字 a click
// opens a box there.
void onViewPress(int x, int y, int /*keys*/) {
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
    editor->session.press(pointAt(x, y), reachInImagePixels());
    refreshView();
}

// With 选择, a double-click on a text edits it again; inside a crop rectangle
// it applies the crop.
void onViewDoubleClick(int x, int y, int) {
    Editor* editor = currentEditor();
    if (!editor || textEntryIsOpen(编辑文字框)) return;
    if (std::optional<Rect> crop = editor->session.cropArea()) {
        if (x >= crop->left && x < crop->right && y >= crop->top && y < crop->bottom)
            applyCrop(*editor);
        return;
    }
    if (editor->session.tool() != EditorTool::select) return;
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

void openOn(WindowId opener, Picture picture, PictureReceiver done) {
    Editor& editor = editors[eventWindow()];
    editor.picture = std::move(picture);
    editor.done = done;
    if (std::optional<Bmp24View> opened = readBmp24(editor.picture.image.bytes())) {
        editor.session.setPictureSize(opened->width, opened->height);
        editor.shownArea = editor.session.document().area();
        editor.refreshedArea = editor.shownArea;
    }
    setViewPicture(编辑视图, editor.picture.image);
    fitWindowToPicture(EditorWindow, 编辑视图, opener);
    zoomView(编辑视图, ViewZoom::opening);
    refresh();
}

// A picture dropped on an editor opens in an editor of its own.
void onFileDropped(std::wstring_view path) {
    ImageBytes opened = openImageFile(EditorWindow, path);
    if (opened.empty()) return;
    Editor* editor = currentEditor();
    openEditor(eventWindow(), Picture{std::move(opened), OpenedFromFile{std::wstring(path)}},
               editor ? editor->done : nullptr);
}

void onEditorDestroyed() {
    editors.erase(eventWindow());
}

// A drag in progress, or a crop rectangle shown, is dropped first (Esc means
// only that then); unkept marks are given up only when the user says so.
bool editorMayClose() {
    commitTyping();
    Editor* editor = currentEditor();
    if (!editor) return true;
    if (editor->session.dragging() || editor->session.cropArea()) {
        editor->session.cancelDrag();
        editor->session.dropCrop();
        refreshView();
        return false;
    }
    if (!holdsUnkeptChanges(*editor)) return true;
    return askQuestion(EditorWindow, texts::kDiscardEdits, texts::kDiscard, texts::kCancel);
}

// Handlers for each row of a table, in its order: the buttons are made from
// them, and found again by them.
template <std::size_t... index>
constexpr std::array<Handler, sizeof...(index)> toolHandlers(std::index_sequence<index...>) {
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
    std::array<ToolButtonForm, tools + colors + 1 + widths + std::size(kHistoryAndZoomButtons)>
        buttons{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < tools; ++i)
        buttons[at++] = {.icon = kEditorTools[i].icon,
                         .tooltip = kEditorTools[i].tooltip,
                         .key = kEditorTools[i].key,
                         .onPressed = kToolHandlers[i]};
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

constexpr KeyCommandForm kKeyCommands[] = {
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

// A key means one thing: a new tool's key may not be another button's or command's.
constexpr bool keysAreDistinct() {
    auto clash = [](wchar_t key, int keys, const auto& others, std::size_t from) {
        for (std::size_t i = from; i < std::size(others); ++i)
            if (others[i].key == key && others[i].keys == keys) return true;
        return false;
    };
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        const ToolButtonForm& button = kButtons[i];
        if (button.key && (clash(button.key, button.keys, kButtons, i + 1) ||
                           clash(button.key, button.keys, kKeyCommands, 0)))
            return false;
    }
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

const ToolButtonForm& zoomLabel() {
    for (const ToolButtonForm& button : kButtons)
        if (button.isLabel) return button;
    return kButtons.front();
}

void refreshToolbar() {
    Editor* editor = currentEditor();
    if (!editor) return;
    const EditSession& session = editor->session;
    for (std::size_t i = 0; i < std::size(kEditorTools); ++i)
        setToolChecked(编辑工具栏, buttonRunning(kToolHandlers[i]),
                       kEditorTools[i].id == session.tool());
    for (std::size_t i = 0; i < std::size(kPresetColors); ++i)
        setToolChecked(编辑工具栏, buttonRunning(kColorHandlers[i]),
                       kPresetColors[i].color == session.color());
    for (std::size_t i = 0; i < std::size(kWidths); ++i)
        setToolChecked(编辑工具栏, buttonRunning(kWidthHandlers[i]),
                       kWidths[i].width == session.width());
    setToolEnabled(编辑工具栏, buttonRunning(onUndo), session.document().canUndo());
    setToolEnabled(编辑工具栏, buttonRunning(onRedo), session.document().canRedo());
    setToolEnabled(编辑工具栏, buttonRunning(onExtractText), !recognizingFor(eventWindow()));
    setToolText(编辑工具栏, zoomLabel(), std::to_wstring(viewZoomPercent(编辑视图)) + L"%");
}

// The text box first: it lies over the view.
constexpr const ControlForm* kControls[] = {&编辑文字框, &编辑工具栏, &编辑视图, &保存对话框};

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

constexpr auto kEditorTitle = texts::withProductTitle(L"编辑图片 - ");

constexpr WindowForm EditorWindow{
    .title = kEditorTitle,
    .designedBounds = {0, 0, 960, 600},
    .frame = FrameStyle::resizable,
    .escCloses = true,
    .manyInstances = true,
    .iconResource = IDI_APP_ICON,
    .controls = kControls,
    .keyCommands = kKeyCommands,
    .onWillBeDestroyed = onEditorDestroyed,
    .mayClose = editorMayClose,
    .keepsSession = editorKeepsSession,
    .sessionKeptBecause = L"有未保存的编辑",
    .onFileDropped = onFileDropped,
};

void openEditor(WindowId opener, Picture&& picture, PictureReceiver done) {
    if (picture.empty()) return;
    if (!drawingAvailable()) {
        showMessage(opener, texts::kNoDrawingForEditor);
        return;
    }
    bool drawn = true;
    WindowId opened = loadWindow(EditorWindow, [&] {
        openOn(opener, std::move(picture), done);
        drawn = viewCanDraw(编辑视图);
    });
    if (drawn) return;
    destroyWindow(opened);
    showMessage(opener, texts::kNoMemoryToOpenEditor);
}

void openEditor(WindowId opener, const Picture& picture, PictureReceiver done) {
    if (picture.empty()) return;
    std::optional<Picture> copy = picture.tryCopy();
    if (!copy) {
        showMessage(opener, texts::kNoMemoryToOpenEditor);
        return;
    }
    openEditor(opener, std::move(*copy), done);
}

bool editorsHoldUnkeptChanges() {
    for (const auto& [id, editor] : editors)
        if (holdsUnkeptChanges(editor)) return true;
    return false;
}

void releaseEditors() {
    editors.clear();
}
