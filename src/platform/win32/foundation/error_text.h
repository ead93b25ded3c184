#pragma once

#include <windows.h>

#include <string>

namespace win32 {

// The system's own text for `error` (a Win32 error or an HRESULT), trimmed;
// "错误代码 <number>" when the system has none.
std::wstring systemReason(DWORD error);

}  // namespace win32
