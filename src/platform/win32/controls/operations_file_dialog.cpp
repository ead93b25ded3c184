// The save dialog that the save command opens and reads.

#include "platform/operations.h"
#include "platform/win32/controls/file_dialog_control.h"
#include "platform/win32/foundation/open_windows.h"

using namespace win32;

// False means either that the form has no dialog control or that show() itself returned false; the
// caller can't tell which.
bool showFileDialog(const ControlForm& dialog) {
    FileDialogControl* control = findControlAs<FileDialogControl>(dialog);
    return control && control->show();
}

std::wstring dialogFileName(const ControlForm& dialog) {
    FileDialogControl* control = findControlAs<FileDialogControl>(dialog);
    // Without a control the name is empty.
    return control ? control->fileName() : std::wstring();
}
