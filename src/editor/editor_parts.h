#pragma once

// An open editor's state and what its window, toolbar and results share.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "editor/edit_session.h"
#include "editor/editor_window.h"
#include "image/image_bytes.h"
#include "image/picture.h"
#include "image/rect.h"
#include "platform/forms.h"

namespace editor_parts {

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

// The editor whose window the current event is for, if any.
Editor* currentEditor();

const ImageBytes& pictureOf(const Editor& editor);

// The window (editor_window.cpp).
bool showCroppedPicture(Editor& editor);
void refreshView();
void refresh();
void commitTyping();
void showTypedText(const Editor& editor);
void applyCrop(Editor& editor);

// The results (editor_results.cpp).
const ImageBytes& flattenedPicture(Editor& editor);
bool holdsUnkeptChanges(const Editor& editor);
void onDone();
void onCopy();
void onExtractText();
void onSave();
void onPin();

// The toolbar (editor_toolbar.cpp), and the window's keys beside its buttons',
// checked there against them. The window's form takes the keys as constant
// data from that file, so their number is written here: a row more or fewer
// does not build until it is changed.
void refreshToolbar();
inline constexpr std::size_t kKeyCommandCount = 12;
extern const KeyCommandForm kKeyCommands[kKeyCommandCount];

}  // namespace editor_parts
