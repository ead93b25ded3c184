// The save dialog that the save command opens and reads.

#include "platform/operations.h"
#include "platform/win32/controls/file_dialog_control.h"
#include "platform/win32/foundation/open_windows.h"

using namespace win32;

namespace {

FileDialogControl* findDialog(const ControlForm& form) {
    if (form.kind != ControlKind::fileDialog) return nullptr;
    return static_cast<FileDialogControl*>(findControl(form));
}

}  // namespace

bool showFileDialog(const ControlForm& dialog) {
    FileDialogControl* control = findDialog(dialog);
    return control && control->show();
}

std::wstring dialogFileName(const ControlForm& dialog) {
    FileDialogControl* control = findDialog(dialog);
    return control ? control->fileName() : std::wstring();
}
