#pragma once

#include "image/image_bytes.h"
#include "platform/forms.h"

// The save dialog of every window that saves a picture.
inline constexpr FileDialogSettings kPictureSaveDialog{.filter = L"位图文件|*.BMP|PNG 图片|*.PNG",
                                                       .defaultExtension = L"BMP",
                                                       .overwritePrompt = true,
                                                       .pathMustExist = true,
                                                       .hideReadOnly = true};

// Asks for a file with `dialog` and saves `image` there as its name's format
// says; false when cancelled or when the save failed (the user was told).
bool savePictureThroughDialog(const ControlForm& dialog, const ImageBytes& image);
