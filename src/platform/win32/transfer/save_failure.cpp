/*
 * Builds the message a user sees when a picture could not be saved, and shows it. Both write
 * overloads and the encode one start from the same heading with the path, then add a reason:
 * system text for a Win32 error, hexadecimal for an HRESULT. Building the text is separate from
 * showing it, so the caller passes the finished string to the message box.
 */
#include "platform/win32/transfer/save_failure.h"

#include "platform/win32/foundation/error_text.h"
#include "texts/platform_texts.h"

namespace win32 {

namespace {

// ERROR_CLOUD_FILE_PROVIDER_NOT_RUNNING, which older SDK headers lack.
constexpr DWORD kCloudProviderNotRunning = 362;

// The system's text for 362 names no program; the user needs to know what to start.
std::wstring reasonFor(DWORD error) {
    if (error == kCloudProviderNotRunning) return texts::kCloudProviderNotRunning;
    return systemReason(error);
}

std::wstring heading(std::wstring_view path) {
    return texts::kCannotSavePictureTo + std::wstring(path) + L"\n\n";
}

// Cuts at the last slash of either kind, so "C:\a\b.png" gives "C:\a"; a path with no separator
// comes back whole.
std::wstring folderOf(std::wstring_view path) {
    std::size_t separator = path.find_last_of(L"\\/");
    return std::wstring(separator == std::wstring_view::npos ? path : path.substr(0, separator));
}

}  // namespace

std::wstring describeWriteFailure(std::wstring_view path, DWORD error) {
    return heading(path) + reasonFor(error);
}

std::wstring describeWriteFailure(const WriteResult& result, std::wstring_view path) {
    std::wstring message = describeWriteFailure(path, result.error);
    if (!result.keptCopy.empty()) message += texts::kPictureKeptAt + result.keptCopy;
    if (result.oldTargetRenamed) message += texts::kOldFileRenamed + folderOf(path);
    return message;
}

std::wstring describeEncodeFailure(std::wstring_view path, HRESULT error) {
    return heading(path) + texts::kCannotMakePng + hresultReason(error);
}

void showSaveFailure(const std::wstring& text) {
    ::MessageBoxW(::GetActiveWindow(), text.c_str(), texts::kSavePictureCaption,
                  MB_OK | MB_ICONERROR);
}

}  // namespace win32
