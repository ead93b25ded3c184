#include "editor/editor_window.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "editor/editor_parts.h"
#include "image/bmp_crop.h"
#include "image/bmp_reader.h"
#include "marks/mark_sizes.h"
#include "platform/operations.h"
#include "resources/resource_ids.h"
#include "save_dialog/save_dialog.h"
#include "texts/program_texts.h"
#include "texts/title.h"

namespace editor_parts {

namespace {

std::map<WindowId, Editor> editors;

// Pixels of the screen around a mark or a handle that still take it.
constexpr float kReachOnScreen = 5;

}  // namespace

Editor* currentEditor() {
    auto found = editors.find(eventWindow());
    return found == editors.end() ? nullptr : &found->second;
}

const ImageBytes& pictureOf(const Editor& editor) {
    return editor.cropped.empty() ? editor.picture.image : editor.cropped;
}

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

void applyCrop(Editor& editor) {
    if (editor.session.applyCrop() && !showCroppedPicture(editor)) editor.session.undo();
    refresh();
}

namespace {

// A log-off or restart would lose the marks.
bool editorKeepsSession() {
    Editor* editor = currentEditor();
    return editor && holdsUnkeptChanges(*editor);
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

// The text box first: it lies over the view.
constexpr const ControlForm* kControls[] = {&编辑文字框, &编辑工具栏, &编辑视图, &保存对话框};

}  // namespace

}  // namespace editor_parts

using namespace editor_parts;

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
