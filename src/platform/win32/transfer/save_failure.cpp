#include "platform/win32/transfer/save_failure.h"

#include "platform/win32/foundation/error_text.h"

namespace win32 {

std::wstring describeWriteFailure(std::wstring_view path, DWORD error) {
    return L"无法保存图片到\n" + std::wstring(path) + L"\n\n" + systemReason(error);
}

std::wstring describeWriteFailure(const WriteResult& result, std::wstring_view path) {
    std::wstring message = describeWriteFailure(path, result.error);
    if (!result.keptCopy.empty()) message += L"\n\n图片仍保存在\n" + result.keptCopy;
    return message;
}

void reportSaveFailure(std::wstring_view path, const WriteResult& result) {
    std::wstring text = describeWriteFailure(result, path);
    ::MessageBoxW(::GetActiveWindow(), text.c_str(), L"保存图片", MB_OK | MB_ICONERROR);
}

}  // namespace win32
