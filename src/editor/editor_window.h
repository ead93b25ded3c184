#pragma once

#include "image/picture.h"
#include "platform/forms.h"
#include "platform/operations.h"

extern const WindowForm EditorWindow;
extern const ControlForm 编辑文字框;
extern const ControlForm 编辑工具栏;
extern const ControlForm 编辑视图;

// Where an editor's 完成 puts the edited picture, run as a handler of the editor.
using PictureReceiver = void (*)(Picture edited);

// Opens a new editor on `picture`, or on a copy of it, centred on the display
// of `opener`; nothing without a picture. When it cannot open, a message owned
// by `opener` says why. Its 完成 gives `done` the edited picture with this
// one's origin; the editors and pins opened from it give theirs to `done` too.
void openEditor(WindowId opener, Picture&& picture, PictureReceiver done);
void openEditor(WindowId opener, const Picture& picture, PictureReceiver done);

// True when an open editor holds marks that were neither applied, saved nor copied.
bool editorsHoldUnkeptChanges();
// Frees every editor's state, at the program's end.
void releaseEditors();
