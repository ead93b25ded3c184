#pragma once

#include "image/image_bytes.h"
#include "platform/forms.h"

// The save dialog every window that saves a picture builds its dialog control from.
inline constexpr FileDialogSettings kImageSaveDialog{.filter = L"位图文件|*.BMP|PNG 图片|*.PNG",
                                                     .defaultExtension = L"BMP",
                                                     .overwritePrompt = true,
                                                     .pathMustExist = true,
                                                     .fileMustExist = true,
                                                     .hideReadOnly = true};

// Asks for a file with `dialog` and saves `image` there, as BMP or PNG by the
// name's extension. A cancelled dialog writes nothing, even when an earlier
// one in the same window chose a file.
void saveImageThroughDialog(const ControlForm& dialog, const ImageBytes& image);
