/*
 * Builds the texts for a failed save and shows them. Each text opens with the same heading naming
 * the path, followed by the reason, and a write failure may add notes on where data was left. The
 * describe functions only return strings; showSaveFailure puts one on screen.
 */
#include "platform/win32/transfer/save_failure.h"

#include "platform/win32/foundation/error_text.h"

namespace win32 {

namespace {

// ERROR_CLOUD_FILE_PROVIDER_NOT_RUNNING, which older SDK headers lack.
constexpr DWORD kCloudProviderNotRunning = 362;

// The system's text for 362 names no program; the user needs to know what to start.
std::wstring reasonFor(DWORD error) {
    if (error == kCloudProviderNotRunning)
        return L"这个文件夹由云盘同步（例如 OneDrive），而它的同步程序现在没有运行。"
               L"请先启动同步程序，或换一个文件夹保存。";
    return systemReason(error);
}

std::wstring heading(std::wstring_view path) {
    return L"无法保存图片到\n" + std::wstring(path) + L"\n\n";
}

// Either slash counts as a separator: "C:\a/b.bmp" gives "C:\a". A path without one comes back
// whole.
std::wstring folderOf(std::wstring_view path) {
    std::size_t separator = path.find_last_of(L"\\/");
    return std::wstring(separator == std::wstring_view::npos ? path : path.substr(0, separator));
}

}  // namespace

std::wstring describeWriteFailure(std::wstring_view path, DWORD error) {
    return heading(path) + reasonFor(error);
}

std::wstring describeWriteFailure(const WriteResult& result, std::wstring_view path) {
    // The argument order picks the overload: path first takes the bare error code.
    std::wstring message = describeWriteFailure(path, result.error);
    // The two notes are independent, so a message can carry both.
    if (!result.keptCopy.empty()) message += L"\n\n图片仍保存在\n" + result.keptCopy;
    if (result.oldTargetRenamed)
        message += L"\n\n原来的文件仍在，只是被系统改成了另一个名字，位于文件夹\n" + folderOf(path);
    return message;
}

std::wstring describeEncodeFailure(std::wstring_view path, HRESULT error) {
    return heading(path) + L"无法生成 PNG 图片：" + hresultReason(error);
}

void showSaveFailure(const std::wstring& text) {
    ::MessageBoxW(::GetActiveWindow(), text.c_str(), L"保存图片", MB_OK | MB_ICONERROR);
}

}  // namespace win32
