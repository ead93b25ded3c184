#pragma once

// Putting a picture on the clipboard as a DIB and as PNG.

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>

namespace win32 {

// Opening the clipboard, replaceable so that tests can stand in for another
// program holding it.
using OpenClipboardCall = BOOL (*)(HWND owner);

// ERROR_SUCCESS, or why the clipboard could not take the picture. `bmpFile` is
// one checked 24-bit BMP; the clipboard then holds CF_DIB (the file without its
// 14-byte header) and the registered "PNG" format. A clipboard another program
// holds open is asked again for about half a second.
DWORD putPictureOnClipboard(HWND owner, std::span<const std::uint8_t> bmpFile,
                            OpenClipboardCall open = ::OpenClipboard);

// "无法复制图片到剪贴板\n\n<the system's reason>"
std::wstring describeClipboardFailure(DWORD error);

}  // namespace win32
