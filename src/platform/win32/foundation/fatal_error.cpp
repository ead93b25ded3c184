#include "platform/win32/foundation/fatal_error.h"

#include <windows.h>

#include <string>

namespace win32 {

std::wstring systemErrorText(unsigned long error) {
    wchar_t* buffer = nullptr;
    DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length ? std::wstring(buffer, length) : L"错误 " + std::to_wstring(error);
    if (buffer) ::LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    return text;
}

void fatalError(std::wstring_view what) {
    std::wstring text(what);
    ::MessageBoxW(nullptr, text.c_str(), L"琥柚星截图软件工具V1.0",
                  MB_OK | MB_ICONERROR | MB_TASKMODAL);
    ::ExitProcess(static_cast<UINT>(-1));
}

void fatalLastError(std::wstring_view call) {
    DWORD error = ::GetLastError();
    fatalError(std::wstring(call) + L" 失败: " + systemErrorText(error));
}

}  // namespace win32
