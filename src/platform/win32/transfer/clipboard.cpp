#include "platform/win32/transfer/clipboard.h"

#include <shellapi.h>

#include <cstring>
#include <vector>

#include "image/bmp_reader.h"
#include "image/decoded_pixels.h"
#include "platform/win32/foundation/answering_wait.h"
#include "platform/win32/foundation/error_text.h"
#include "platform/win32/foundation/unique_handles.h"
#include "platform/win32/transfer/clipboard_holder.h"
#include "platform/win32/transfer/image_decoder.h"
#include "texts/platform_texts.h"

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

// ERROR_SUCCESS once open; another program may hold it for a moment, while
// this thread goes on answering what is sent to it. An operation that one of
// those messages starts is refused, not nested in the wait. When the holder
// does not let go, `holder` names it.
DWORD openWithPatience(HWND owner, unique_clipboard_open& clipboard, std::wstring& holder) {
    static bool waiting = false;
    if (waiting) return ERROR_BUSY;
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
        waiting = true;
        waitAnsweringSentMessages(kOpenRetryPauseMs);
        waiting = false;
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

// The clipboard's memory in `format` while it is open; null when it has none.
HGLOBAL heldMemory(UINT format) {
    return format ? static_cast<HGLOBAL>(::GetClipboardData(format)) : nullptr;
}

std::span<const std::uint8_t> lockedBytes(HGLOBAL memory, const unique_global_lock& lock) {
    if (!lock.data()) return {};
    return {static_cast<const std::uint8_t*>(lock.data()), ::GlobalSize(memory)};
}

// The first refusal is the one told, should no later format read.
void refuse(PastedPicture& found, PictureSize size) {
    if (!found.refusedSize) found.refusedSize = size;
}

// True once `found` holds the picture of `file`.
bool decodeInto(PastedPicture& found, std::span<const std::uint8_t> file) {
    if (file.empty()) return false;
    DecodeResult decoded = decodePicture(file);
    if (decoded.error == kPictureSizeRefused) refuse(found, decoded.size);
    if (FAILED(decoded.error)) return false;
    found.image = std::move(decoded.image);
    return true;
}

// A DIB's size is judged from its header, before any pixel is read.
bool fromDib(PastedPicture& found, std::span<const std::uint8_t> dib, bool withAlpha) {
    if (dib.empty()) return false;
    if (std::optional<PictureSize> size = packedDibSize(dib); size && !pictureSizeFits(*size)) {
        refuse(found, *size);
        return false;
    }
    if (withAlpha) {
        if (std::optional<ImageBytes> composed = bmpFromDibWithAlpha(dib)) {
            found.image = std::move(*composed);
            return true;
        }
    }
    std::optional<ImageBytes> file = bmpFileOfPackedDib(dib);
    return file && decodeInto(found, file->bytes());
}

// The copied files, in order, while the clipboard is open.
std::vector<std::wstring> copiedFiles() {
    std::vector<std::wstring> files;
    HGLOBAL memory = heldMemory(CF_HDROP);
    unique_global_lock lock(memory);
    if (!lock.data()) return files;
    auto* drop = static_cast<HDROP>(lock.data());
    UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        UINT length = ::DragQueryFileW(drop, i, nullptr, 0);
        std::vector<wchar_t> name(length + 1);
        if (length && ::DragQueryFileW(drop, i, name.data(), length + 1))
            files.emplace_back(name.data());
    }
    return files;
}

}  // namespace

bool clipboardOffersPicture() {
    UINT png = ::RegisterClipboardFormatW(L"PNG");
    return (png && ::IsClipboardFormatAvailable(png)) || ::IsClipboardFormatAvailable(CF_DIBV5) ||
           ::IsClipboardFormatAvailable(CF_DIB) || ::IsClipboardFormatAvailable(CF_HDROP);
}

PastedPicture readClipboardPicture() {
    PastedPicture found;
    unique_clipboard_open clipboard;
    std::wstring holder;
    if (openWithPatience(nullptr, clipboard, holder) != ERROR_SUCCESS) return found;
    {
        HGLOBAL memory = heldMemory(::RegisterClipboardFormatW(L"PNG"));
        unique_global_lock lock(memory);
        if (decodeInto(found, lockedBytes(memory, lock))) return found;
    }
    for (UINT format : {CF_DIBV5, CF_DIB}) {
        HGLOBAL memory = heldMemory(format);
        unique_global_lock lock(memory);
        if (fromDib(found, lockedBytes(memory, lock), format == CF_DIBV5)) return found;
    }
    // Files are read with the clipboard closed, so that others need not wait.
    std::vector<std::wstring> files = copiedFiles();
    clipboard.close();
    for (const std::wstring& name : files) {
        ImageBytes file;
        DWORD error = 0;
        if (!readWholeFile(name, file, error)) continue;
        if (decodeInto(found, file.bytes())) return found;
    }
    return found;
}

bool readWholeFile(std::wstring_view path, ImageBytes& bytes, DWORD& error) {
    std::wstring name(path);
    unique_file file(::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        error = ::GetLastError();
        return false;
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size)) {
        error = ::GetLastError();
        return false;
    }
    if (size.QuadPart > 0x7FFFFFFF) {
        error = ERROR_FILE_TOO_LARGE;
        return false;
    }
    std::optional<ImageBytes> read =
        ImageBytes::tryAllocate(static_cast<std::size_t>(size.QuadPart));
    if (!read) {
        error = ERROR_NOT_ENOUGH_MEMORY;
        return false;
    }
    DWORD got = 0;
    if (!read->empty() &&
        (!::ReadFile(file.get(), read->data(), static_cast<DWORD>(read->size()), &got, nullptr) ||
         got != read->size())) {
        error = got != read->size() && ::GetLastError() == ERROR_SUCCESS ? ERROR_HANDLE_EOF
                                                                         : ::GetLastError();
        return false;
    }
    bytes = std::move(*read);
    return true;
}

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
    std::wstring text = texts::kCannotCopyPicture;
    if (!result.holder.empty())
        text += texts::kClipboardHeldBy + result.holder + texts::kClipboardTryLater;
    return text + systemReason(result.error);
}

}  // namespace win32
