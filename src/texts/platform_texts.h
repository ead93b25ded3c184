#pragma once

// Every text the platform itself shows the user, grouped by what shows it.
// Texts with a %-field are formats for swprintf; "\n\n" ends a message's
// heading. The program's own texts are in texts/program_texts.h.

namespace texts {

// A system error the system has no text for: "错误代码 <number>".
inline constexpr wchar_t kErrorCode[] = L"错误代码 ";
// A failed system call in a fatal error: "<call> 失败: <reason>".
inline constexpr wchar_t kCallFailed[] = L" 失败: ";
inline constexpr wchar_t kNoMemory[] = L"内存不足。";
inline constexpr wchar_t kUnknownControlKind[] = L"未知的控件类型";

// The capture's failure box: "截图失败\n\n<the step>\n<the system's reason>".
inline constexpr wchar_t kCaptureCaption[] = L"截图";
inline constexpr wchar_t kCaptureFailed[] = L"截图失败\n\n";
inline constexpr wchar_t kCaptureCannotCopyScreen[] = L"无法复制屏幕。";
inline constexpr wchar_t kCaptureCannotReadPixels[] = L"无法读取屏幕的像素。";
inline constexpr wchar_t kCaptureNoMemory[] = L"没有足够的内存存放截图。";
inline constexpr wchar_t kCaptureOverlayStayed[] =
    L"截图窗口没能及时离开屏幕：桌面没有及时重画它下面的部分。";

// The picture box's failure box: "无法显示图片\n\n<the system's reason>".
inline constexpr wchar_t kShowPictureCaption[] = L"显示图片";
inline constexpr wchar_t kCannotShowPicture[] = L"无法显示图片\n\n";

// The file dialogs' failure box: heading, reason, then the dialog's code.
inline constexpr wchar_t kCannotOpenOpenDialog[] = L"无法打开“打开”对话框\n\n";
inline constexpr wchar_t kCannotOpenSaveDialog[] = L"无法打开保存对话框\n\n";
inline constexpr wchar_t kDialogInvalidFileName[] = L"文件名无效。";
inline constexpr wchar_t kDialogFileNameTooLong[] = L"文件名太长。";
inline constexpr wchar_t kDialogFailed[] = L"系统的对话框出错。";
inline constexpr wchar_t kDialogErrorCodeFormat[] = L"（错误代码 0x%04X）";

// Opening a picture file: "无法打开图片\n<file>\n\n<reason>" (the open dialog's box has
// its caption too).
inline constexpr wchar_t kOpenPictureCaption[] = L"打开图片";
inline constexpr wchar_t kCannotOpenPicture[] = L"无法打开图片\n";
inline constexpr wchar_t kNoMemoryForPicture[] = L"内存不足，无法打开这么大的图片。";
inline constexpr wchar_t kNotAPicture[] = L"不是可以读取的图片：";

// Saving a picture: "无法保存图片到\n<path>\n\n<reason>", then where the picture or the
// old file is kept (the save dialog's box has its caption too).
inline constexpr wchar_t kSavePictureCaption[] = L"保存图片";
inline constexpr wchar_t kCannotSavePictureTo[] = L"无法保存图片到\n";
inline constexpr wchar_t kCloudProviderNotRunning[] =
    L"这个文件夹由云盘同步（例如 OneDrive），而它的同步程序现在没有运行。"
    L"请先启动同步程序，或换一个文件夹保存。";
inline constexpr wchar_t kPictureKeptAt[] = L"\n\n图片仍保存在\n";
inline constexpr wchar_t kOldFileRenamed[] =
    L"\n\n原来的文件仍在，只是被系统改成了另一个名字，位于文件夹\n";
inline constexpr wchar_t kCannotMakePng[] = L"无法生成 PNG 图片：";

// Copying a picture to the clipboard: "剪贴板正被 <program> 占用，请稍后再试。".
inline constexpr wchar_t kCopyPictureCaption[] = L"复制图片";
inline constexpr wchar_t kCannotCopyPicture[] = L"无法复制图片到剪贴板\n\n";
inline constexpr wchar_t kCopyTextCaption[] = L"复制文字";
inline constexpr wchar_t kCannotCopyText[] = L"无法复制文字到剪贴板\n\n";
inline constexpr wchar_t kClipboardHeldBy[] = L"剪贴板正被 ";
inline constexpr wchar_t kClipboardTryLater[] = L" 占用，请稍后再试。\n\n";

}  // namespace texts
