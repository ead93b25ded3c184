#pragma once

#include <string>

namespace win32 {

// The file name of the program whose window holds the clipboard open
// ("QQ.exe"), or empty when no window holds it or its process cannot be asked.
std::wstring programHoldingClipboard();

}  // namespace win32
