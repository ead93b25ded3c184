#include "save_dialog/save_dialog.h"

#include "platform/operations.h"

constexpr ControlForm 保存对话框{
    .kind = ControlKind::fileDialog,
    .name = L"保存对话框",
    .fileDialog = {.filter = L"位图文件|*.BMP|PNG 图片|*.PNG",
                   .defaultExtension = L"BMP",
                   .overwritePrompt = true,
                   .pathMustExist = true,
                   .hideReadOnly = true},
};

// A cancelled dialog writes nothing, even when an earlier one in this window
// chose a file.
bool savePictureThroughDialog(const ImageBytes& image) {
    if (!showFileDialog(保存对话框)) return false;
    std::wstring fileName = dialogFileName(保存对话框);
    return saveImage(fileName, image);
}
