#pragma once

#include <functional>

#include "image/image_bytes.h"
#include "platform/forms.h"
#include "platform/operations.h"

extern const WindowForm TextWindow;
extern const ControlForm 文字工具栏;
extern const ControlForm 文字框;

// What each window that reads a picture's text says when it cannot.
inline constexpr std::wstring_view kNoRecognizerMessage =
    L"此 Windows 没有文字识别（需要 Windows 10 或更高版本）";
inline constexpr std::wstring_view kNoLanguageMessage =
    L"没有安装可用的文字识别语言：在“设置 → 时间和语言 → "
    L"语言和区域”中为“中文(简体)”添加“光学字符识别”，"
    L"或以管理员身份运行 PowerShell：Add-WindowsCapability -Online -Name "
    L"\"Language.OCR~~~zh-CN~0.0.1.0\"";
inline constexpr std::wstring_view kNoTextMessage = L"图片中没有找到文字。";
inline constexpr std::wstring_view kRecognitionFailedMessage = L"文字识别失败，请再试一次。";

// 提取文字: reads the text of `image` for the window `from` (its pointer busy
// meanwhile) and opens a text window with it on that window's display, or
// says why there is none. `finished` then runs as a handler of `from`. False
// when it did not start: `from` is closed, or already reading.
bool extractText(WindowId from, const ImageBytes& image, std::function<void()> finished = {});

// Opens a text window showing `lines`, all selected, centred on the display
// of `opener`.
void openTextWindow(WindowId opener, const std::vector<std::wstring>& lines);
