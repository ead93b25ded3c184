#pragma once

#include <string_view>

#include "image/picture.h"
#include "main_window/current_picture.h"
#include "platform/forms.h"

extern const WindowForm MainWindow;
extern const ControlForm 标签1;
extern const ControlForm 打开对话框;
extern const ControlForm 图片框1;

inline constexpr std::wstring_view kWebAddress = L"hyx.example.com";

void onSaveImageSelected();

// Makes `picture` the main window's picture, shown when the window is open
// and there when it opens next.
void showInMainWindow(Picture picture);

// 进行截图: the overlay in the main window's place; its capture comes here.
void startCapture();
