#include "platform/win32/foundation/fatal_error.h"

#include <windows.h>

#include <string>

#include "platform/win32/foundation/error_text.h"

namespace win32 {

void fatalError(std::wstring_view what) {
    std::wstring text(what);
    ::MessageBoxW(nullptr, text.c_str(), L"琥柚星截图软件工具V1.0",
                  MB_OK | MB_ICONERROR | MB_TASKMODAL);
    ::ExitProcess(static_cast<UINT>(-1));
}

void fatalLastError(std::wstring_view call) {
    DWORD error = ::GetLastError();
    fatalError(std::wstring(call) + L" 失败: " + systemReason(error));
}

}  // namespace win32
