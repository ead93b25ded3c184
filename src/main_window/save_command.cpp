#include "app/global_state.h"
#include "main_window/main_window.h"
#include "platform/runtime.h"

// A cancelled dialog writes nothing, even when an earlier one in this window
// chose a file.
void onSaveImageSelected() {
    if (!showFileDialog(通用对话框1)) return;
    std::wstring fileName = dialogFileName(通用对话框1);
    saveImage(fileName, capturedImage);
}
