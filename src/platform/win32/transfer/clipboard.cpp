#include "platform/win32/transfer/clipboard.h"

#include <cstring>
#include <vector>

#include "image/bmp_reader.h"
#include "image/decoded_pixels.h"
#include "image/picture_signature.h"
#include "platform/win32/foundation/answering_wait.h"
#include "platform/win32/foundation/dropped_files.h"
#include "platform/win32/foundation/error_text.h"
#include "platform/win32/foundation/unique_handles.h"
#include "platform/win32/transfer/clipboard_holder.h"
#include "platform/win32/transfer/image_decoder.h"
#include "platform/win32/transfer/picture_file_reader.h"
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
    // For zero bytes GlobalAlloc gives a handle with no memory behind it, so the lock is null and
    // the result is empty too.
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
    // Released only after success: on failure the caller's handle still owns the memory and frees
    // it, while keeping it after success would free it twice.
    memory.release();
    return ERROR_SUCCESS;
}

// The PNG copy in movable memory, or null when it cannot be made.
unique_hglobal pngCopy(const Bmp24View& view, EncodePngCall encodePng) {
    PngResult png = encodePng(view);
    if (FAILED(png.error) || png.bytes.empty()) return {};
    return globalCopy(png.bytes);
}

// The most bytes copied of a DIB: the largest picture at 32 bits a pixel, its
// header, colours and an embedded colour profile.
constexpr std::uint64_t kLargestPackedDib = std::uint64_t{kLargestPicturePixels} * 4 + (16u << 20);
// The most copied files looked at, and for how long in all.
constexpr std::size_t kMostCopiedFiles = 64;
constexpr ULONGLONG kCopiedFilesPatienceMs = 3000;

// A copy of the clipboard's memory in `format` while it is open; empty when it
// has none, or more than `largest` bytes, which no picture this program takes
// needs (the block's size is another program's word too).
ImageBytes copyOfHeld(UINT format, std::uint64_t largest) {
    HGLOBAL memory = format ? static_cast<HGLOBAL>(::GetClipboardData(format)) : nullptr;
    if (!memory) return {};
    const SIZE_T size = ::GlobalSize(memory);
    if (size == 0 || size > largest) return {};
    unique_global_lock lock(memory);
    std::optional<ImageBytes> copy = ImageBytes::tryAllocate(size);
    if (!lock.data() || !copy) return {};
    std::memcpy(copy->data(), lock.data(), size);
    return std::move(*copy);
}

// The copied files, in order, while the clipboard is open.
std::vector<std::wstring> copiedFiles() {
    HGLOBAL memory = static_cast<HGLOBAL>(::GetClipboardData(CF_HDROP));
    return memory ? droppedFileNames(memory, kMostCopiedFiles) : std::vector<std::wstring>{};
}

// What a paste may read, copied so that the clipboard is closed before any of
// it is decoded; in the order tried.
struct ClipboardCopy {
    ImageBytes png;
    ImageBytes dibV5;
    ImageBytes dib;
    std::vector<std::wstring> files;
};

ClipboardCopy copyClipboard() {
    ClipboardCopy copy;
    copy.png = copyOfHeld(::RegisterClipboardFormatW(L"PNG"), kLargestPictureFile);
    copy.dibV5 = copyOfHeld(CF_DIBV5, kLargestPackedDib);
    copy.dib = copyOfHeld(CF_DIB, kLargestPackedDib);
    copy.files = copiedFiles();
    return copy;
}

// The first refusal is the one told, should no later format read.
void refuse(PastedPicture& found, PictureSize size) {
    if (!found.refusedSize) found.refusedSize = size;
}

// True once `found` holds the picture of `file`, read as the format `claimed`.
bool decodeInto(PastedPicture& found, std::span<const std::uint8_t> file, PictureFormat claimed) {
    if (file.empty()) return false;
    DecodeResult decoded = decodePicture(file, claimed);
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
    return file && decodeInto(found, file->bytes(), PictureFormat::bmp);
}

// The first copied file that reads as a picture; the files are named by
// another program, so only picture files are read, for a few seconds in all.
bool firstPictureOf(PastedPicture& found, const std::vector<std::wstring>& files) {
    const ULONGLONG deadline = ::GetTickCount64() + kCopiedFilesPatienceMs;
    for (const std::wstring& name : files) {
        PictureFileRead file = readPictureFileBefore(name, deadline);
        if (file.timedOut) break;
        if (decodeInto(found, file.bytes.bytes(), PictureFormat::any)) return true;
    }
    return false;
}

bool firstCopiedPicture(PastedPicture& found, const std::vector<std::wstring>& files) {
    // A paste that a message answered meanwhile starts is refused, not nested.
    static bool reading = false;
    if (reading) return false;
    reading = true;
    bool read = firstPictureOf(found, files);
    reading = false;
    return read;
}

}  // namespace

// Needs no open clipboard, since it only asks which formats are present. True is no promise of a
// picture: copied files count whatever they contain.
bool clipboardOffersPicture() {
    UINT png = ::RegisterClipboardFormatW(L"PNG");
    return (png && ::IsClipboardFormatAvailable(png)) || ::IsClipboardFormatAvailable(CF_DIBV5) ||
           ::IsClipboardFormatAvailable(CF_DIB) || ::IsClipboardFormatAvailable(CF_HDROP);
}

PastedPicture readClipboardPicture() {
    PastedPicture found;
    ClipboardCopy copy;
    {
        unique_clipboard_open clipboard;
        std::wstring holder;
        if (openWithPatience(nullptr, clipboard, holder) != ERROR_SUCCESS) return found;
        copy = copyClipboard();
    }
    if (decodeInto(found, copy.png.bytes(), PictureFormat::png)) return found;
    if (fromDib(found, copy.dibV5.bytes(), true)) return found;
    if (fromDib(found, copy.dib.bytes(), false)) return found;
    firstCopiedPicture(found, copy.files);
    return found;
}

ClipboardResult putPictureOnClipboard(HWND owner, std::span<const std::uint8_t> bmpFile,
                                      EncodePngCall encodePng) {
    // Comes first because taking the header off below needs at least 14 bytes.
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
    // The assignment is meant: any nonzero error returns, with `holder` filled in when a program
    // was found.
    if ((result.error = openWithPatience(owner, clipboard, result.holder))) return result;
    // Emptying also makes `owner` the clipboard's owner, so it must come before any format is
    // placed.
    if (!::EmptyClipboard()) return {::GetLastError()};
    // Without the PNG the DIB alone still pastes everywhere.
    if (png) place(pngFormat, png);
    // Only the DIB decides the result. If placing the PNG failed, that error is dropped and `png`
    // frees its memory.
    result.error = place(CF_DIB, dib);
    return result;
}

std::wstring withCrLfBreaks(std::wstring_view text) {
    std::wstring withBreaks;
    withBreaks.reserve(text.size() + text.size() / 8 + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool bareLineFeed = text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r');
        if (bareLineFeed) withBreaks.push_back(L'\r');
        withBreaks.push_back(text[i]);
    }
    return withBreaks;
}

ClipboardResult putTextOnClipboard(HWND owner, std::wstring_view text) {
    const std::wstring withBreaks = withCrLfBreaks(text);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(withBreaks.c_str());
    unique_hglobal memory = globalCopy({bytes, (withBreaks.size() + 1) * sizeof(wchar_t)});
    if (!memory) return {ERROR_NOT_ENOUGH_MEMORY};
    ClipboardResult result;
    unique_clipboard_open clipboard;
    if ((result.error = openWithPatience(owner, clipboard, result.holder))) return result;
    if (!::EmptyClipboard()) return {::GetLastError()};
    result.error = place(CF_UNICODETEXT, memory);
    return result;
}

std::wstring describeClipboardFailure(const ClipboardResult& result, std::wstring_view cannotCopy) {
    std::wstring text(cannotCopy);
    if (!result.holder.empty())
        text += texts::kClipboardHeldBy + result.holder + texts::kClipboardTryLater;
    return text + systemReason(result.error);
}

}  // namespace win32
