#include "platform/win32/transfer/clipboard_holder.h"

#include <windows.h>

#include "platform/win32/foundation/unique_handles.h"

namespace win32 {

namespace {

// Process paths may exceed MAX_PATH; the system's limit for a path is 32767.
constexpr DWORD kLongestPath = 32768;

std::wstring imagePath(HANDLE process) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD size = static_cast<DWORD>(path.size());
        if (::QueryFullProcessImageNameW(process, 0, path.data(), &size)) {
            path.resize(size);
            return path;
        }
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || path.size() >= kLongestPath) return {};
        path.resize(kLongestPath);
    }
}

}  // namespace

std::wstring programHoldingClipboard() {
    HWND window = ::GetOpenClipboardWindow();
    DWORD processId = 0;
    if (!window || !::GetWindowThreadProcessId(window, &processId) || !processId) return {};
    // The limited right is granted even for an elevated program's process.
    unique_kernel_handle process(
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process) return {};
    std::wstring path = imagePath(process.get());
    return path.substr(path.find_last_of(L"\\/") + 1);
}

}  // namespace win32
