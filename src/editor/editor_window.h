#pragma once

#include "image/image_bytes.h"
#include "platform/forms.h"

extern const WindowForm EditorWindow;
extern const ControlForm 编辑文字框;
extern const ControlForm 编辑工具栏;
extern const ControlForm 编辑视图;
extern const ControlForm 编辑对话框;

// Opens a new editor on a copy of `picture`; nothing without a picture. When
// it cannot open, a message owned by `opener` says why.
void openEditor(const WindowForm& opener, const ImageBytes& picture);

// True when an open editor holds marks that were neither applied, saved nor copied.
bool editorsHoldUnkeptChanges();
// Frees every editor's state, at the program's end.
void releaseEditors();
