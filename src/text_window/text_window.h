#pragma once

#include <functional>

#include "image/image_bytes.h"
#include "platform/forms.h"
#include "platform/operations.h"

extern const WindowForm TextWindow;
extern const ControlForm 文字工具栏;
extern const ControlForm 文字框;

// 提取文字: reads the text of `image` for the window `from` (its pointer busy
// meanwhile) and opens a text window with it on that window's display, or
// says why there is none. `finished` then runs as a handler of `from`. False
// when it did not start: `from` is closed, or already reading.
bool extractText(WindowId from, const ImageBytes& image, std::function<void()> finished = {});

// Opens a text window showing `lines`, all selected, centred on the display
// of `opener`.
void openTextWindow(WindowId opener, const std::vector<std::wstring>& lines);
