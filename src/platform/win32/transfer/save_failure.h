#pragma once

// What the user is told when a picture could not be saved.

#include <string>
#include <string_view>

#include "platform/win32/transfer/file_writer.h"

namespace win32 {

// "无法保存图片到\n<path>\n\n<the system's reason>"
std::wstring describeWriteFailure(std::wstring_view path, DWORD error);
// The same, followed by where the only copy was kept, if it was.
std::wstring describeWriteFailure(const WriteResult& result, std::wstring_view path);

// Shows describeWriteFailure in a message box owned by the active window, the
// one the save was made from: the user must learn the picture is not on disk.
void reportSaveFailure(std::wstring_view path, const WriteResult& result);

}  // namespace win32
