/*
 * Reads files into memory in two ways that share the same open, size and read helpers.
 * readWholeFile works on the caller's thread and takes any content within its size limit.
 * readPictureFileBefore hands the path to a new thread, where readPictureFile checks type, size
 * and first bytes before allocating the whole, and waits for it until a deadline. Caller and
 * thread each hold a reference to one SharedRead, so either may finish first.
 */
#include "platform/win32/transfer/picture_file_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "image/picture_signature.h"
#include "platform/win32/foundation/answering_wait.h"
#include "platform/win32/foundation/unique_handles.h"

namespace win32 {

namespace {

// The most asked of one ReadFile call, which counts in a DWORD. A 150 MiB file takes at least
// three reads: 64, 64 and 22 MiB.
constexpr DWORD kLargestRead = 64u << 20;

unique_file openForReading(std::wstring_view path) {
    // A string_view need not end in a zero, which CreateFileW needs, hence the copy.
    std::wstring name(path);
    return unique_file(::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

// ERROR_SUCCESS once all `count` bytes are in `into`.
DWORD readExactly(HANDLE file, std::uint8_t* into, std::size_t count) {
    while (count > 0) {
        DWORD got = 0;
        DWORD asked = static_cast<DWORD>(std::min<std::size_t>(count, kLargestRead));
        if (!::ReadFile(file, into, asked, &got, nullptr)) return ::GetLastError();
        if (got == 0) return ERROR_HANDLE_EOF;  // shorter than its size said
        // ReadFile may deliver less than asked, so the loop moves on by what came. A count of zero
        // succeeds without any read.
        into += got;
        count -= got;
    }
    return ERROR_SUCCESS;
}

DWORD fileSize(HANDLE file, std::uint64_t& size) {
    LARGE_INTEGER got{};
    if (!::GetFileSizeEx(file, &got)) return ::GetLastError();
    size = static_cast<std::uint64_t>(got.QuadPart);
    return ERROR_SUCCESS;
}

PictureFileRead readPictureFile(std::wstring_view path) {
    PictureFileRead read;
    unique_file file = openForReading(path);
    if (!file) {
        read.error = ::GetLastError();
        return read;
    }
    // A pipe or a device could keep a read waiting, and is no picture.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
        read.error = ERROR_BAD_FILE_TYPE;
        return read;
    }
    std::uint64_t size = 0;
    // ERROR_SUCCESS is zero, so the assignment doubles as the test for failure.
    if ((read.error = fileSize(file.get(), size))) return read;
    if (size > kLargestPictureFile) {
        read.error = ERROR_FILE_TOO_LARGE;
        return read;
    }
    std::uint8_t first[kPictureSignatureBytes];
    // A file shorter than the signature buffer is read only to its own length; an empty one gives
    // an empty span to the check.
    const std::size_t firstSize = std::min<std::uint64_t>(size, sizeof first);
    if ((read.error = readExactly(file.get(), first, firstSize))) return read;
    if (!looksLikePictureFile({first, firstSize})) {
        read.error = ERROR_BAD_FORMAT;
        return read;
    }
    std::optional<ImageBytes> bytes = ImageBytes::tryAllocate(static_cast<std::size_t>(size));
    if (!bytes) {
        read.error = ERROR_NOT_ENOUGH_MEMORY;
        return read;
    }
    // The file position already stands after the signature, so those bytes are copied and reading
    // goes on behind them. If they were the whole file, the remaining count is zero.
    std::memcpy(bytes->data(), first, firstSize);
    read.error = readExactly(file.get(), bytes->data() + firstSize, bytes->size() - firstSize);
    // Bytes are handed over only when complete; a partly filled buffer is dropped.
    if (read.error == ERROR_SUCCESS) read.bytes = std::move(*bytes);
    return read;
}

// What the reading thread and its caller share; whichever lets go last frees it.
struct SharedRead {
    std::wstring path;
    PictureFileRead read;
};

DWORD WINAPI readOnItsThread(void* handed) {
    // Takes over the heap-held reference, so that it is let go when the thread returns.
    std::unique_ptr<std::shared_ptr<SharedRead>> share(
        static_cast<std::shared_ptr<SharedRead>*>(handed));
    SharedRead& shared = **share;
    shared.read = readPictureFile(shared.path);
    return 0;
}

}  // namespace

bool readWholeFile(std::wstring_view path, ImageBytes& bytes, DWORD& error) {
    unique_file file = openForReading(path);
    if (!file) {
        error = ::GetLastError();
        return false;
    }
    std::uint64_t size = 0;
    if ((error = fileSize(file.get(), size))) return false;
    if (size > 0x7FFFFFFF) {
        error = ERROR_FILE_TOO_LARGE;
        return false;
    }
    std::optional<ImageBytes> read = ImageBytes::tryAllocate(static_cast<std::size_t>(size));
    if (!read) {
        error = ERROR_NOT_ENOUGH_MEMORY;
        return false;
    }
    if ((error = readExactly(file.get(), read->data(), read->size()))) return false;
    // Assigned last, so the caller's `bytes` are untouched on failure.
    bytes = std::move(*read);
    return true;
}

PictureFileRead readPictureFileBefore(std::wstring_view path, ULONGLONG deadline) {
    auto shared = std::make_shared<SharedRead>();
    shared->path = path;
    // CreateThread passes a single raw pointer, so the thread's reference travels in a heap
    // object. Until the thread exists this unique_ptr owns it and frees it if creation fails.
    auto handed = std::make_unique<std::shared_ptr<SharedRead>>(shared);
    unique_kernel_handle thread(
        ::CreateThread(nullptr, 0, readOnItsThread, handed.get(), 0, nullptr));
    PictureFileRead given;
    if (!thread) {
        given.error = ::GetLastError();
        return given;
    }
    handed.release();  // the thread's now
    ULONGLONG now = ::GetTickCount64();
    // With a deadline of 10,000 and a clock at 7,500 the wait is 2,500 ms. A passed deadline gives
    // 0 instead of wrapping round, and the cap stays below INFINITE.
    DWORD patience =
        now >= deadline ? 0 : static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 0x7FFFFFFF));
    if (waitAnsweringSentMessages(thread.get(), patience)) return std::move(shared->read);
    // An offline network path can keep CreateFileW or ReadFile for a long
    // time; the documented way out of a blocked synchronous call.
    ::CancelSynchronousIo(thread.get());
    // The answer goes into `given`, not `shared->read`, which the thread may still be writing.
    given.error = ERROR_TIMEOUT;
    given.timedOut = true;
    return given;
}

}  // namespace win32
