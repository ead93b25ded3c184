#include "platform/win32/transfer/clipboard.h"

#include <cstring>

#include "image/bmp_reader.h"
#include "platform/win32/foundation/error_text.h"
#include "platform/win32/foundation/unique_handles.h"
#include "platform/win32/transfer/clipboard_holder.h"

namespace win32 {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr ULONGLONG kOpenPatienceMs = 2000;
constexpr DWORD kOpenRetryPauseMs = 20;

// Movable memory holding a copy of `bytes`, as the clipboard wants it.
unique_hglobal globalCopy(std::span<const std::uint8_t> bytes) {
    unique_hglobal memory(::GlobalAlloc(GMEM_MOVEABLE, bytes.size()));
    if (!memory) return memory;
    unique_global_lock lock(memory.get());
    if (!lock.data()) return {};
    std::memcpy(lock.data(), bytes.data(), bytes.size());
    return memory;
}

// ERROR_SUCCESS once open; another program may hold it for a moment. When it
// does not let go, `holder` names it.
DWORD openWithPatience(HWND owner, unique_clipboard_open& clipboard, std::wstring& holder) {
    ULONGLONG deadline = ::GetTickCount64() + kOpenPatienceMs;
    for (;;) {
        if (::OpenClipboard(owner)) {
            clipboard.opened();
            return ERROR_SUCCESS;
        }
        DWORD error = ::GetLastError();
        if (::GetTickCount64() >= deadline) {
            holder = programHoldingClipboard();
            return error ? error : ERROR_ACCESS_DENIED;
        }
        ::Sleep(kOpenRetryPauseMs);
    }
}

// Hands the memory to the clipboard, which owns it from then on.
DWORD place(UINT format, unique_hglobal& memory) {
    if (!::SetClipboardData(format, memory.get())) return ::GetLastError();
    memory.release();
    return ERROR_SUCCESS;
}

// The PNG copy in movable memory, or null when it cannot be made.
unique_hglobal pngCopy(const Bmp24View& view, EncodePngCall encodePng) {
    PngResult png = encodePng(view);
    if (FAILED(png.error) || png.bytes.empty()) return {};
    return globalCopy(png.bytes);
}

}  // namespace

ClipboardResult putPictureOnClipboard(HWND owner, std::span<const std::uint8_t> bmpFile,
                                      EncodePngCall encodePng) {
    std::optional<Bmp24View> view = readBmp24(bmpFile);
    if (!view) return {ERROR_INVALID_DATA};
    // Everything is made before the clipboard is opened, so that other
    // programs wait for it no longer than needed.
    unique_hglobal dib = globalCopy(bmpFile.subspan(kFileHeaderSize));
    if (!dib) return {ERROR_NOT_ENOUGH_MEMORY};
    UINT pngFormat = ::RegisterClipboardFormatW(L"PNG");
    unique_hglobal png = pngFormat ? pngCopy(*view, encodePng) : unique_hglobal{};

    ClipboardResult result;
    unique_clipboard_open clipboard;
    if ((result.error = openWithPatience(owner, clipboard, result.holder))) return result;
    if (!::EmptyClipboard()) return {::GetLastError()};
    // Without the PNG the DIB alone still pastes everywhere.
    if (png) place(pngFormat, png);
    result.error = place(CF_DIB, dib);
    return result;
}

std::wstring describeClipboardFailure(const ClipboardResult& result) {
    std::wstring text = L"无法复制图片到剪贴板\n\n";
    if (!result.holder.empty()) text += L"剪贴板正被 " + result.holder + L" 占用，请稍后再试。\n\n";
    return text + systemReason(result.error);
}

}  // namespace win32
