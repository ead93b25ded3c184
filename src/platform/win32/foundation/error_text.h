#pragma once

#include <windows.h>

#include <string>

namespace win32 {

// The system's own text for a Win32 error, trimmed; "错误代码 <number>" when
// the system has none.
std::wstring systemReason(DWORD error);

// The same for an HRESULT, which is read by its hexadecimal form:
// "<text>（0x88982F50）", or "错误代码 0x88982F50" when the system has no text.
std::wstring hresultReason(HRESULT error);

}  // namespace win32
