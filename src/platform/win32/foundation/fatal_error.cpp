#include "platform/win32/foundation/fatal_error.h"

#include <windows.h>

#include <string>

#include "platform/win32/foundation/error_text.h"
#include "texts/platform_texts.h"
#include "texts/title.h"

namespace win32 {

namespace {

// Said on the standard error too, in UTF-8, where there is one (a launcher's
// log): an end here is then never silent where the box cannot be seen.
void tellStandardError(const std::wstring& text) {
    HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
    if (!error || error == INVALID_HANDLE_VALUE) return;
    int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                     nullptr, 0, nullptr, nullptr);
    if (size <= 0) return;
    std::string utf8(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(),
                          size, nullptr, nullptr);
    utf8 += '\n';
    DWORD written = 0;
    ::WriteFile(error, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

}  // namespace

void fatalError(std::wstring_view what) {
    std::wstring text(what);
    tellStandardError(text);
    ::MessageBoxW(nullptr, text.c_str(), texts::kProductTitle, MB_OK | MB_ICONERROR | MB_TASKMODAL);
    ::ExitProcess(static_cast<UINT>(-1));
}

void fatalLastError(std::wstring_view call) {
    DWORD error = ::GetLastError();
    fatalError(std::wstring(call) + texts::kCallFailed + systemReason(error));
}

}  // namespace win32
