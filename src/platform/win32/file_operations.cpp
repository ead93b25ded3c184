// The save dialog and the file write that the save command calls.

#include "platform/runtime.h"
#include "platform/win32/file_dialog_control.h"
#include "platform/win32/file_writer.h"
#include "platform/win32/runtime_state.h"

using namespace win32;

namespace {

FileDialogControl* findDialog(const ControlForm& form) {
    if (form.kind != ControlKind::fileDialog) return nullptr;
    return static_cast<FileDialogControl*>(findControl(form));
}

// The user must learn that the capture is not on disk; the message is owned by
// the window the save was made from.
void reportFailure(std::wstring_view path, DWORD error) {
    std::wstring text = describeWriteFailure(path, error);
    ::MessageBoxW(::GetActiveWindow(), text.c_str(), L"保存图片", MB_OK | MB_ICONERROR);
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

bool writeFile(std::wstring_view name, const ImageBytes& bytes) {
    WriteResult result = writeFileSafely(name, bytes.bytes());
    if (result.outcome == WriteOutcome::failed) reportFailure(name, result.error);
    return result.saved();
}
