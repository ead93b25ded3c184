#include "main_window/save_command.h"

#include "app/global_state.h"
#include "main_window/main_window.h"
#include "platform/operations.h"

// A cancelled dialog writes nothing, even when an earlier one in this window
// chose a file.
bool savePictureThroughDialog(const ControlForm& dialog, const ImageBytes& image) {
    if (!showFileDialog(dialog)) return false;
    std::wstring fileName = dialogFileName(dialog);
    return saveImage(fileName, image);
}

void onSaveImageSelected() {
    savePictureThroughDialog(通用对话框1, currentPicture.image);
}
