#pragma once

// Every text the program's handlers show the user, grouped by the window that
// shows it. What a form names as its own data (a window's title, a menu item,
// a button's text or tooltip, a dialog's filter) stays in the form. The
// platform's own texts are in texts/platform_texts.h, the title in texts/title.h.

namespace texts {

// The main window.
inline constexpr wchar_t kWebsiteLabelPrefix[] = L"官方网址:";
inline constexpr wchar_t kExitWithUnsavedEdits[] = L"还有未保存的编辑，仍要退出吗？";
inline constexpr wchar_t kYes[] = L"是";
inline constexpr wchar_t kNo[] = L"否";
inline constexpr wchar_t kNothingToPaste[] = L"剪贴板里没有可以粘贴的图片。";

// The empty main window's hint, line by line:
//   "按 <key> 或 <key> 截图" (or "从“菜单”中选“进行截图”截图" with no key held),
//   "按 <key> <what it does>" for each other key held,
//   "<key> 已被其他程序占用（例如 <its usual holder>）" for each key not held,
//   "PrintScreen 已被 Windows 的截图工具占用（可在 <settings> 中关闭“…”）".
inline constexpr wchar_t kHintPress[] = L"按 ";
inline constexpr wchar_t kHintOr[] = L" 或 ";
inline constexpr wchar_t kHintToCapture[] = L" 截图";
inline constexpr wchar_t kHintCaptureFromMenu[] = L"从“菜单”中选“进行截图”截图";
inline constexpr wchar_t kHintTakenByOther[] = L" 已被其他程序占用";
inline constexpr wchar_t kHintForExample[] = L"（例如 ";
inline constexpr wchar_t kHintForExampleEnd[] = L"）";
inline constexpr wchar_t kHintTakenBySnipping[] = L" 已被 Windows 的截图工具占用（可在 ";
inline constexpr wchar_t kHintTurnOffSnipping[] = L" 中关闭“使用 Print Screen 键打开屏幕截图”）";
inline constexpr wchar_t kKeyboardSettingsWindows11[] = L"设置 → 辅助功能 → 键盘";
inline constexpr wchar_t kKeyboardSettingsWindows10[] = L"设置 → 轻松使用 → 键盘";

// Any picture taken in, refused by its size (image/picture_size_rule.h):
//   "图片太大：<宽> × <高> 像素，宽和高最多各 32768 像素。",
//   "图片太大：<宽> × <高> 像素，共 <宽×高> 像素，最多 134217728 像素（如 16384 × 8192）。",
//   "图片没有像素：<宽> × <高> 像素。";
// after "无法粘贴图片\n\n" in the main window, "无法钉图\n\n" from a pin.
inline constexpr wchar_t kPictureTooLarge[] = L"图片太大：";
inline constexpr wchar_t kPictureWithoutPixels[] = L"图片没有像素：";
inline constexpr wchar_t kTimes[] = L" × ";
inline constexpr wchar_t kPixelsUnit[] = L" 像素";
inline constexpr wchar_t kSidesAtMost[] = L"，宽和高最多各 ";
inline constexpr wchar_t kPixelsInAll[] = L"，共 ";
inline constexpr wchar_t kPixelsAtMost[] = L"，最多 ";
inline constexpr wchar_t kPixelBudgetExample[] = L"（如 16384 × 8192）";
inline constexpr wchar_t kFullStop[] = L"。";
inline constexpr wchar_t kCannotPastePicture[] = L"无法粘贴图片\n\n";
inline constexpr wchar_t kCannotPinPicture[] = L"无法钉图\n\n";

// The editor.
inline constexpr wchar_t kNoMemoryToOpenEditor[] = L"内存不足，无法打开编辑器。";
inline constexpr wchar_t kNoDrawingForEditor[] = L"无法打开编辑器：系统的绘图组件 GDI+ 无法启动。";
inline constexpr wchar_t kNoMemoryForEditedPicture[] = L"内存不足，无法生成编辑后的图片。";
inline constexpr wchar_t kNoMemoryToCrop[] = L"内存不足，无法裁剪图片。";
inline constexpr wchar_t kDiscardEdits[] = L"放弃对图片的修改吗？";
inline constexpr wchar_t kDiscard[] = L"放弃";
inline constexpr wchar_t kCancel[] = L"取消";

// The pin.
inline constexpr wchar_t kNoMemoryToPin[] = L"内存不足，无法钉住这张图片。";
inline constexpr wchar_t kNoMemoryForPinnedPicture[] = L"内存不足，无法取出钉图的图片。";

// 提取文字, from any window that shows a picture, and the text window.
inline constexpr wchar_t kNoRecognizer[] = L"此 Windows 没有文字识别（需要 Windows 10 或更高版本）";
inline constexpr wchar_t kNoRecognitionLanguage[] =
    L"没有安装可用的文字识别语言：在“设置 → 时间和语言 → 语言和区域”中为“中文(简体)”添加"
    L"“光学字符识别”，或以管理员身份运行 PowerShell：Add-WindowsCapability -Online -Name "
    L"\"Language.OCR~~~zh-CN~0.0.1.0\"";
inline constexpr wchar_t kNoTextFound[] = L"图片中没有找到文字。";
inline constexpr wchar_t kRecognitionFailed[] = L"文字识别失败，请再试一次。";

// The long capture's bar: "已拼接 <高度> 像素", then what became of the last frame;
// at its end a message: "长截图已达到 <高度> 像素的上限，已完成。".
inline constexpr wchar_t kStitchedPrefix[] = L"已拼接 ";
inline constexpr wchar_t kStitchedSuffix[] = L" 像素";
inline constexpr wchar_t kFrameNotMatched[] = L"这一屏对不上，已跳过";
inline constexpr wchar_t kFrameTooAlike[] = L"这一屏内容太相似，无法对齐，已跳过";
inline constexpr wchar_t kFrameUnreadable[] = L"无法读取这一屏";
inline constexpr wchar_t kScreenUnreadable[] = L"无法读取屏幕";
inline constexpr wchar_t kWheelNotSent[] = L"无法发送滚轮";
inline constexpr wchar_t kNoMemoryForStitched[] = L"没有足够的内存存放拼接的图片。";
inline constexpr wchar_t kLimitReachedPrefix[] = L"长截图已达到 ";
inline constexpr wchar_t kLimitReachedSuffix[] = L" 像素的上限，已完成。";

}  // namespace texts
