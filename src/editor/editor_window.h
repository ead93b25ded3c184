#pragma once

#include "image/picture.h"
#include "platform/forms.h"

extern const WindowForm EditorWindow;
extern const ControlForm 编辑文字框;
extern const ControlForm 编辑工具栏;
extern const ControlForm 编辑视图;

// Opens a new editor on `picture`, or on a copy of it; nothing without a
// picture. When it cannot open, a message owned by `opener` says why. Its
// 完成 gives the main window the edited picture with this one's origin.
void openEditor(const WindowForm& opener, Picture&& picture);
void openEditor(const WindowForm& opener, const Picture& picture);

// True when an open editor holds marks that were neither applied, saved nor copied.
bool editorsHoldUnkeptChanges();
// Frees every editor's state, at the program's end.
void releaseEditors();
