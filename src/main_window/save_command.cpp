#include "main_window/save_command.h"

#include "app/global_state.h"
#include "main_window/main_window.h"
#include "platform/runtime.h"

void saveImageThroughDialog(const ControlForm& dialog, const ImageBytes& image) {
    if (!showFileDialog(dialog)) return;
    std::wstring fileName = dialogFileName(dialog);
    saveImage(fileName, image);
}

void onSaveImageSelected() {
    saveImageThroughDialog(通用对话框1, capturedImage);
}
