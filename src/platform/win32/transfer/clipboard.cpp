#include "platform/win32/transfer/clipboard.h"

#include <cstring>

#include "image/bmp_reader.h"
#include "platform/win32/foundation/error_text.h"
#include "platform/win32/foundation/unique_handles.h"
#include "platform/win32/transfer/png_encoder.h"

namespace win32 {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr ULONGLONG kOpenPatienceMs = 500;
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

// ERROR_SUCCESS once open; another program may hold it for a moment.
DWORD openWithPatience(HWND owner, OpenClipboardCall open, unique_clipboard_open& clipboard) {
    ULONGLONG deadline = ::GetTickCount64() + kOpenPatienceMs;
    for (;;) {
        if (open(owner)) {
            clipboard.opened();
            return ERROR_SUCCESS;
        }
        DWORD error = ::GetLastError();
        if (::GetTickCount64() >= deadline) return error ? error : ERROR_ACCESS_DENIED;
        ::Sleep(kOpenRetryPauseMs);
    }
}

// Hands the memory to the clipboard, which owns it from then on.
DWORD place(UINT format, unique_hglobal& memory) {
    if (!::SetClipboardData(format, memory.get())) return ::GetLastError();
    memory.release();
    return ERROR_SUCCESS;
}

}  // namespace

DWORD putPictureOnClipboard(HWND owner, std::span<const std::uint8_t> bmpFile,
                            OpenClipboardCall open) {
    std::optional<Bmp24View> view = readBmp24(bmpFile);
    if (!view) return ERROR_INVALID_DATA;
    // Everything is made before the clipboard is opened, so that other
    // programs wait for it no longer than needed.
    PngResult png = encodePng24(*view);
    if (FAILED(png.error)) return static_cast<DWORD>(png.error);
    UINT pngFormat = ::RegisterClipboardFormatW(L"PNG");
    if (!pngFormat) return ::GetLastError();
    unique_hglobal dib = globalCopy(bmpFile.subspan(kFileHeaderSize));
    unique_hglobal pngMemory = globalCopy(png.bytes);
    if (!dib || !pngMemory) return ERROR_NOT_ENOUGH_MEMORY;

    unique_clipboard_open clipboard;
    if (DWORD error = openWithPatience(owner, open, clipboard)) return error;
    if (!::EmptyClipboard()) return ::GetLastError();
    if (DWORD error = place(CF_DIB, dib)) return error;
    return place(pngFormat, pngMemory);
}

std::wstring describeClipboardFailure(DWORD error) {
    return L"无法复制图片到剪贴板\n\n" + systemReason(error);
}

}  // namespace win32
