#include "platform/win32/transfer/file_writer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cwctype>
#include <optional>
#include <utility>

#include "platform/win32/foundation/unique_handles.h"

namespace win32 {
namespace {

// ---- The real calls ------------------------------------------------------

DWORD systemAttributes(const wchar_t* path) {
    return ::GetFileAttributesW(path);
}

HANDLE systemCreateNew(const wchar_t* path) {
    // Plain attributes: a file moved into place keeps them, and a hidden or
    // "temporary" picture would surprise the user.
    return ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
}

BOOL systemWrite(HANDLE file, const void* data, DWORD size, DWORD* written) {
    return ::WriteFile(file, data, size, written, nullptr);
}

BOOL systemFlush(HANDLE file) {
    return ::FlushFileBuffers(file);
}

BOOL systemClose(HANDLE file) {
    return ::CloseHandle(file);
}

BOOL systemReplace(const wchar_t* target, const wchar_t* replacement) {
    return ::ReplaceFileW(target, replacement, nullptr,
                          REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                          nullptr);
}

BOOL systemMove(const wchar_t* from, const wchar_t* to) {
    return ::MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

BOOL systemRemove(const wchar_t* path) {
    return ::DeleteFileW(path);
}

constexpr FileSystemCalls kSystemCalls{systemAttributes, systemCreateNew, systemWrite,
                                       systemFlush,      systemClose,     systemReplace,
                                       systemMove,       systemRemove};

// ---- Names -----------------------------------------------------------------

constexpr std::wstring_view kExtendedPrefix = L"\\\\?\\";
constexpr std::wstring_view kExtendedUncPrefix = L"\\\\?\\UNC\\";
constexpr std::size_t kMaxComponentLength = 255;

bool isSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

bool startsWith(std::wstring_view text, std::wstring_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](wchar_t a, wchar_t b) { return std::towupper(a) == std::towupper(b); });
}

bool equalsIgnoringCase(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && startsWith(a, b);
}

bool hasDrive(std::wstring_view path) {
    return path.size() >= 2 && path[1] == L':' && std::iswalpha(path[0]);
}

// "\\?\C:\" and "\\?\UNC\": the only prefixed forms taken as file paths.
bool isExtendedFilePath(std::wstring_view path) {
    if (startsWith(path, kExtendedUncPrefix)) return true;
    return startsWith(path, kExtendedPrefix) && hasDrive(path.substr(kExtendedPrefix.size()));
}

// Device paths ("\\.\COM1") and any other "\\?\" form.
bool isDeviceOrObjectPath(std::wstring_view path) {
    return path.size() >= 4 && isSeparator(path[0]) && isSeparator(path[1]) &&
           (path[2] == L'.' || path[2] == L'?') && isSeparator(path[3]);
}

bool isReservedDeviceName(std::wstring_view component) {
    // Windows maps "NUL", "nul.bmp" and "NUL .bmp" alike to the device.
    std::wstring_view base = component.substr(0, component.find(L'.'));
    while (!base.empty() && base.back() == L' ') base.remove_suffix(1);
    static constexpr std::array<std::wstring_view, 6> kNames{L"CON", L"PRN",    L"AUX",
                                                             L"NUL", L"CONIN$", L"CONOUT$"};
    for (std::wstring_view name : kNames) {
        if (equalsIgnoringCase(base, name)) return true;
    }
    if (base.size() != 4) return false;
    if (!equalsIgnoringCase(base.substr(0, 3), L"COM") &&
        !equalsIgnoringCase(base.substr(0, 3), L"LPT")) {
        return false;
    }
    wchar_t digit = base[3];
    return (digit >= L'0' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' ||
           digit == L'\u00B3';
}

bool hasForbiddenCharacter(std::wstring_view component) {
    return std::any_of(component.begin(), component.end(), [](wchar_t c) {
        return c < 32 || std::wstring_view(L"<>:\"|?*").find(c) != std::wstring_view::npos;
    });
}

bool isAcceptableComponent(std::wstring_view component) {
    if (component.empty() || component == L"." || component == L"..") return true;
    if (component.back() == L'.' || component.back() == L' ') return false;
    return !hasForbiddenCharacter(component) && !isReservedDeviceName(component);
}

// The part of the path made of folder and file names, after any prefix,
// drive or server and share.
std::wstring_view namedPart(std::wstring_view path) {
    bool unc = false;
    if (startsWith(path, kExtendedUncPrefix)) {
        path.remove_prefix(kExtendedUncPrefix.size());
        unc = true;
    } else if (startsWith(path, kExtendedPrefix)) {
        path.remove_prefix(kExtendedPrefix.size());
    } else if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        path.remove_prefix(2);
        unc = true;
    }
    if (!unc) return hasDrive(path) ? path.substr(2) : path;
    for (int skipped = 0; skipped < 2 && !path.empty(); ++skipped) {  // server, share
        auto separator = std::find_if(path.begin(), path.end(), isSeparator);
        path.remove_prefix(std::min<std::size_t>(separator - path.begin() + 1, path.size()));
    }
    return path;
}

// A \\?\ path is taken literally, so "." and ".." there are not wanted either.
bool isAcceptablePath(std::wstring_view path) {
    bool literal = isExtendedFilePath(path);
    if (!literal && isDeviceOrObjectPath(path)) return false;
    std::wstring_view rest = namedPart(path);
    while (true) {
        auto separator = std::find_if(rest.begin(), rest.end(), isSeparator);
        std::size_t length = separator - rest.begin();
        std::wstring_view component = rest.substr(0, length);
        if (literal && (component == L"." || component == L"..")) return false;
        if (!isAcceptableComponent(component)) return false;
        if (separator == rest.end()) return true;
        rest.remove_prefix(length + 1);
    }
}

// GetFullPathNameW resolves relative parts and ".." (which a \\?\ path would
// take literally); it needs a second call once it has told the size.
std::optional<std::wstring> fullPath(const std::wstring& path, DWORD& error) {
    std::wstring full(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        DWORD length =
            ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) {
            error = ::GetLastError();
            return std::nullopt;
        }
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.assign(length, L'\0');
    }
    error = ERROR_BUFFER_OVERFLOW;
    return std::nullopt;
}

std::optional<std::wstring> withExtendedPrefix(std::wstring full) {
    if (startsWith(full, kExtendedPrefix)) return full;
    if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') {
        return std::wstring(kExtendedPrefix) + full;
    }
    if (full.size() > 2 && full[0] == L'\\' && full[1] == L'\\' && full[2] != L'.' &&
        full[2] != L'?') {
        return std::wstring(kExtendedUncPrefix) + full.substr(2);
    }
    return std::nullopt;
}

// The absolute \\?\ form of the path, so that long paths work and nothing is
// renamed on the way.
std::optional<std::wstring> targetPath(std::wstring_view path, DWORD& error) {
    error = ERROR_INVALID_NAME;
    if (!isAcceptablePath(path)) return std::nullopt;
    std::wstring given(path);
    if (isExtendedFilePath(given)) return given;
    auto full = fullPath(given, error);
    if (!full) return std::nullopt;
    if (isSeparator(full->back())) {
        error = ERROR_INVALID_NAME;  // a folder, not a file name
        return std::nullopt;
    }
    auto extended = withExtendedPrefix(std::move(*full));
    if (!extended) error = ERROR_INVALID_NAME;
    return extended;
}

std::wstring randomHex() {
    static std::atomic<std::uint32_t> counter{0};
    LARGE_INTEGER ticks{};
    ::QueryPerformanceCounter(&ticks);  // cannot fail since Windows XP
    std::uint32_t value =
        ticks.LowPart ^ (::GetCurrentProcessId() << 16) ^ (counter.fetch_add(1) * 0x9E3779B9u);
    std::wstring hex(8, L'0');
    for (int i = 7; i >= 0; --i, value >>= 4) hex[i] = L"0123456789abcdef"[value & 0xF];
    return hex;
}

// "<folder>\<name>.<random>.tmp", the name shortened if the result would be
// longer than a file name may be.
std::wstring temporaryPathFor(const std::wstring& target) {
    std::size_t nameStart = target.find_last_of(L'\\') + 1;
    std::wstring suffix = L"." + randomHex() + L".tmp";
    std::wstring name = target.substr(nameStart, kMaxComponentLength - suffix.size());
    if (!name.empty() && IS_HIGH_SURROGATE(name.back())) name.pop_back();
    return target.substr(0, nameStart) + name + suffix;
}

// ---- The temporary file ----------------------------------------------------

// Owns the temporary file until it has taken the target's place; removes it
// on any other way out.
class TemporaryFile : public FileSink {
  public:
    explicit TemporaryFile(const FileSystemCalls& calls) : calls_(calls) {}
    ~TemporaryFile() override {
        file_.reset();
        if (!path_.empty() && !placed_) calls_.remove(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Tries a few random names in case one is taken.
    DWORD create(const std::wstring& target) {
        DWORD error = ERROR_FILE_EXISTS;
        for (int attempt = 0; attempt < 16 && error == ERROR_FILE_EXISTS; ++attempt) {
            std::wstring candidate = temporaryPathFor(target);
            unique_file file(calls_.createNew(candidate.c_str()));
            if (file) {
                file_ = std::move(file);
                path_ = std::move(candidate);
                return ERROR_SUCCESS;
            }
            error = ::GetLastError();
        }
        return error;
    }

    DWORD write(std::span<const std::uint8_t> bytes) override {
        if (writeError_) return writeError_;
        constexpr std::size_t kChunk = 1u << 30;
        while (!bytes.empty()) {
            DWORD size = static_cast<DWORD>(std::min(bytes.size(), kChunk));
            DWORD written = 0;
            if (!calls_.write(file_.get(), bytes.data(), size, &written))
                return writeError_ = ::GetLastError();
            // No progress would loop for ever; more than asked is nonsense.
            if (written == 0 || written > size) return writeError_ = ERROR_WRITE_FAULT;
            bytes = bytes.subspan(written);
        }
        return ERROR_SUCCESS;
    }

    bool seek(LARGE_INTEGER distance, DWORD method, ULARGE_INTEGER* position) override {
        LARGE_INTEGER moved{};
        if (!::SetFilePointerEx(file_.get(), distance, &moved, method)) return false;
        if (position) position->QuadPart = static_cast<ULONGLONG>(moved.QuadPart);
        return true;
    }

    // The first write that failed, kept so that a writer that goes on is told again.
    DWORD writeError() const { return writeError_; }

    DWORD flush() { return calls_.flush(file_.get()) ? ERROR_SUCCESS : ::GetLastError(); }

    DWORD close() { return calls_.close(file_.release()) ? ERROR_SUCCESS : ::GetLastError(); }

    const std::wstring& path() const { return path_; }
    void markPlaced() { placed_ = true; }

  private:
    const FileSystemCalls& calls_;
    unique_file file_;
    std::wstring path_;
    bool placed_ = false;
    DWORD writeError_ = ERROR_SUCCESS;
};

WriteResult failure(WriteStep step, DWORD error) {
    return {WriteOutcome::failed, step, error};
}

// Sets whether the target exists; gives the error when it must not be written.
std::optional<DWORD> checkTarget(const std::wstring& target, const FileSystemCalls& calls,
                                 bool& exists) {
    DWORD attributes = calls.attributes(target.c_str());
    exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists) {
        DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return std::nullopt;
        return error;
    }
    // ReplaceFileW is not relied on to refuse these.
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) {
        return ERROR_ACCESS_DENIED;
    }
    return std::nullopt;
}

// Virus scanners and indexers open a file just written for a moment; image
// viewers and thumbnailers lock a range of it or map it into memory.
bool isPassingLock(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
           error == ERROR_LOCK_VIOLATION || error == ERROR_USER_MAPPED_FILE;
}

constexpr ULONGLONG kLockPatienceMs = 3000;
constexpr DWORD kLockRetryPauseMs = 50;

// Runs `attempt` until it succeeds, fails for another reason or about three
// seconds of passing locks are over; gives ERROR_SUCCESS or the last error.
template <typename Attempt>
DWORD retryingPassingLocks(Attempt attempt) {
    ULONGLONG deadline = ::GetTickCount64() + kLockPatienceMs;
    for (;;) {
        if (attempt()) return ERROR_SUCCESS;
        DWORD error = ::GetLastError();
        if (!isPassingLock(error) || ::GetTickCount64() >= deadline) return error;
        ::Sleep(kLockRetryPauseMs);
    }
}

// Shares and file systems without ReplaceFileW give one of these.
bool isReplaceUnsupported(DWORD error) {
    return error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED ||
           error == ERROR_INVALID_FUNCTION;
}

// After these the old target is no longer under its name (1176 without a
// backup name: it is gone), so the temporary file may be the only copy.
bool targetLeftItsName(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT ||
           error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
}

WriteResult moveIntoPlace(TemporaryFile& temporary, const std::wstring& target, bool onlyCopy,
                          const FileSystemCalls& calls) {
    DWORD error =
        retryingPassingLocks([&] { return calls.move(temporary.path().c_str(), target.c_str()); });
    if (error == ERROR_SUCCESS) {
        temporary.markPlaced();
        return {WriteOutcome::saved};
    }
    WriteResult result = failure(WriteStep::move, error);
    if (onlyCopy) {
        temporary.markPlaced();  // never delete the last copy of the picture
        result.keptCopy = temporary.path();
    }
    return result;
}

WriteResult putInPlace(TemporaryFile& temporary, const std::wstring& target, bool exists,
                       const FileSystemCalls& calls) {
    if (!exists) return moveIntoPlace(temporary, target, false, calls);
    DWORD error = retryingPassingLocks(
        [&] { return calls.replace(target.c_str(), temporary.path().c_str()); });
    if (error == ERROR_SUCCESS) {
        temporary.markPlaced();
        return {WriteOutcome::saved};
    }
    if (targetLeftItsName(error)) {
        WriteResult result = moveIntoPlace(temporary, target, true, calls);
        result.oldTargetRenamed = error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
        return result;
    }
    if (isReplaceUnsupported(error)) return moveIntoPlace(temporary, target, false, calls);
    return failure(WriteStep::replace, error);
}

}  // namespace

const FileSystemCalls& systemFileCalls() {
    return kSystemCalls;
}

WriteResult writeFileSafely(std::wstring_view path, std::span<const std::uint8_t> bytes,
                            const FileSystemCalls& calls) {
    return writeFileSafely(
        path, [bytes](FileSink& sink) { return sink.write(bytes) == ERROR_SUCCESS; }, calls);
}

WriteResult writeFileSafely(std::wstring_view path, const ContentWriter& content,
                            const FileSystemCalls& calls) {
    if (path.empty()) return {WriteOutcome::nothingToDo};

    DWORD error = ERROR_SUCCESS;
    std::optional<std::wstring> target = targetPath(path, error);
    if (!target) return failure(WriteStep::checkName, error);

    bool exists = false;
    if (auto refused = checkTarget(*target, calls, exists)) {
        return failure(WriteStep::checkTarget, *refused);
    }

    TemporaryFile temporary(calls);
    if ((error = temporary.create(*target))) return failure(WriteStep::createTemporary, error);
    if (!content(temporary)) {
        if (temporary.writeError()) return failure(WriteStep::write, temporary.writeError());
        return failure(WriteStep::produce, ERROR_SUCCESS);
    }
    if ((error = temporary.flush())) return failure(WriteStep::flush, error);
    if ((error = temporary.close())) return failure(WriteStep::close, error);
    return putInPlace(temporary, *target, exists, calls);
}

}  // namespace win32
