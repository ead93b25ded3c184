// The editor's results: 完成, 复制, 提取文字, 保存 and 钉在桌面, from the picture with
// its marks drawn in, kept flattened as the marks change.

#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "editor/editor_parts.h"
#include "image/image_bytes.h"
#include "pin/pin_window.h"
#include "platform/operations.h"
#include "save_dialog/save_dialog.h"
#include "text_window/text_window.h"
#include "texts/program_texts.h"

namespace editor_parts {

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

namespace {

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

}  // namespace

bool holdsUnkeptChanges(const Editor& editor) {
    return editor.session.document().revision() != editor.keptRevision;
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

// A pin of the picture with its marks, centred on this editor's display. The
// pin keeps a decoded copy of its own and not the picture: it is lent the
// flattened one for the while rather than given a copy.
void onPin() {
    commitTyping();
    Editor* editor = currentEditor();
    if (!editor || !flattenedOrSay(*editor)) return;
    Picture lent = editedPicture(*editor, std::move(editor->flattened));
    pinPicture(lent, {.cameFrom = eventWindow(), .centred = true},
               [done = editor->done](WindowId opener, Picture picture) {
                   openEditor(opener, std::move(picture), done);
               });
    editor->flattened = std::move(lent.image);
}

}  // namespace editor_parts
