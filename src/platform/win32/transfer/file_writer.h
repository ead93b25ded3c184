#pragma once

// Saving bytes to a user-chosen path without ever leaving a half-written or
// lost file: the bytes go to a temporary file in the target's folder, which
// then replaces the target in one step.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace win32 {

// The file-system calls the writer makes, replaceable so that tests can make
// any single step fail. Each returns like the Win32 call it stands for and
// leaves its error in GetLastError.
struct FileSystemCalls {
    DWORD (*attributes)(const wchar_t* path);
    HANDLE (*createNew)(const wchar_t* path);
    BOOL (*write)(HANDLE file, const void* data, DWORD size, DWORD* written);
    BOOL (*flush)(HANDLE file);
    BOOL (*close)(HANDLE file);  // the handle is gone afterwards, even on failure
    BOOL (*replace)(const wchar_t* target, const wchar_t* replacement);
    BOOL (*move)(const wchar_t* from, const wchar_t* to);
    BOOL (*remove)(const wchar_t* path);
};

const FileSystemCalls& systemFileCalls();

enum class WriteOutcome { saved, nothingToDo, failed };

enum class WriteStep {
    none,
    checkName,
    checkTarget,
    createTemporary,
    write,
    flush,
    close,
    replace,
    move,
    // The content writer stopped on its own: it knows why.
    produce,
};

struct WriteResult {
    WriteOutcome outcome = WriteOutcome::failed;
    WriteStep failedStep = WriteStep::none;
    DWORD error = ERROR_SUCCESS;
    // Set when the old target was already gone and the picture could not be
    // moved into its place: the temporary file, left on disk, is the only copy.
    std::wstring keptCopy;
    // Set when ReplaceFileW gave the old target another name in its folder
    // (1177) instead of removing it.
    bool oldTargetRenamed = false;

    bool saved() const { return outcome == WriteOutcome::saved; }
};

// An empty path is nothing to do (the user cancelled). Reserved device names,
// names ending in a dot or space and names with characters Windows forbids are
// refused with ERROR_INVALID_NAME rather than written to a device or renamed.
// A read-only target is refused with ERROR_ACCESS_DENIED. On failure an
// existing target keeps its bytes and no temporary file is left behind, except
// when the system took the target away during the replace (see keptCopy).
// Passing locks (sharing violation, access denied, lock violation, a file
// mapped by another program) on the replace or the move are waited out for
// about three seconds.
WriteResult writeFileSafely(std::wstring_view path, std::span<const std::uint8_t> bytes,
                            const FileSystemCalls& calls = systemFileCalls());

// The temporary file as a content writer fills it, so that a large file is
// written as it is made, never held whole in memory.
class FileSink {
  public:
    virtual ~FileSink() = default;
    // ERROR_SUCCESS, or the error of the write that failed.
    virtual DWORD write(std::span<const std::uint8_t> bytes) = 0;
    // As SetFilePointerEx; false with the error in GetLastError.
    virtual bool seek(LARGE_INTEGER distance, DWORD method, ULARGE_INTEGER* position) = 0;
};

// False when it stopped: after a write that failed (the result says which
// step and error) or for a reason of its own (WriteStep::produce).
using ContentWriter = std::function<bool(FileSink& sink)>;

// The same, the content written by `content` into the temporary file.
WriteResult writeFileSafely(std::wstring_view path, const ContentWriter& content,
                            const FileSystemCalls& calls = systemFileCalls());

}  // namespace win32
