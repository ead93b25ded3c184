#pragma once

// What the user is told when a picture could not be saved.

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/win32/transfer/file_writer.h"

namespace win32 {

// "无法保存图片到\n<path>\n\n<the reason>": the system's text, or, for a cloud
// folder whose sync program is not running, what to do about it.
std::wstring describeWriteFailure(std::wstring_view path, DWORD error);
// The same, followed by where the only copy was kept, if it was, and where the
// old file went when the system renamed it.
std::wstring describeWriteFailure(const WriteResult& result, std::wstring_view path);
// The PNG writer's failure, its HRESULT in hexadecimal.
std::wstring describeEncodeFailure(std::wstring_view path, HRESULT error);

// Shows the text in a message box owned by the active window, the one the save
// was made from: the user must learn the picture is not on disk.
void showSaveFailure(const std::wstring& text);

}  // namespace win32
