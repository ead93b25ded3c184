// The safe save: real files in a scratch folder under the temp folder, with
// faults injected through the writer's file-system calls.

#include "platform/win32/transfer/file_writer.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/win32/foundation/unique_handles.h"

namespace win32 {
// Names instead of bytes in failure messages.
void PrintTo(WriteStep step, std::ostream* out) {
    // The table is indexed by the numeric value of the step, so its order has to match the
    // enumerators of WriteStep. A step added there without a name at the same position here would
    // print wrong names or read past the end.
    static const char* const kNames[] = {"none",  "checkName", "checkTarget", "createTemporary",
                                         "write", "flush",     "close",       "replace",
                                         "move",  "produce"};
    *out << kNames[static_cast<int>(step)];
}
}  // namespace win32

namespace {

using win32::FileSystemCalls;
using win32::WriteOutcome;
using win32::WriteResult;
using win32::WriteStep;
using Bytes = std::vector<std::uint8_t>;
using Names = std::set<std::wstring>;

// A search handle has to go back through FindClose, not CloseHandle, and a failed search is
// INVALID_HANDLE_VALUE rather than null, so the general file handle wrapper does not fit.
struct FindTraits {
    static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
    static bool isValid(HANDLE h) { return h != INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) { ::FindClose(h); }
};
using unique_find = win32::UniqueHandle<HANDLE, FindTraits>;

// ---- Looking at the disk, long paths included ----------------------------------

std::wstring literal(const std::wstring& path) {
    // The prefix switches off the usual path parsing: lengths above MAX_PATH work and trailing
    // dots or spaces are not trimmed. That also means the path must already be absolute and use
    // backslashes, as in C:\a\b.bmp, because nothing resolves it any more.
    return L"\\\\?\\" + path;
}

// The cast keeps each value modulo 256, so seed 3 starts 3, 34, 65. As 31 is odd, the sequence
// repeats only after 256 bytes, and two of the small seeds used here differ at every index, which
// makes old bytes left among new ones show up in a comparison.
Bytes pattern(std::size_t size, unsigned seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + seed);
    return bytes;
}

// A file that cannot be opened gives nullopt, not an empty vector. The comparison for a zero-byte
// save therefore still fails when the file is missing.
std::optional<Bytes> readFile(const std::wstring& path) {
    win32::unique_file file(::CreateFileW(literal(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                          nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return std::nullopt;
    Bytes bytes;
    std::uint8_t buffer[4096];
    DWORD read = 0;
    // At the end of the file ReadFile succeeds with zero bytes, so the count has to be tested as
    // well as the return value or the loop would not end.
    while (::ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0) {
        bytes.insert(bytes.end(), buffer, buffer + read);
    }
    return bytes;
}

// Prepares targets without going through the writer under test. The handle is tested first, so a
// failed open never reaches WriteFile, and a short write counts as failure.
bool writeRaw(const std::wstring& path, const Bytes& bytes) {
    win32::unique_file file(::CreateFileW(literal(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file &&
           ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                       nullptr) &&
           written == bytes.size();
}

// Returns a sorted set, so comparisons do not depend on the order in which the file system lists
// entries. A folder that cannot be searched gives the same empty set as an empty one.
Names listFolder(const std::wstring& folder) {
    Names names;
    WIN32_FIND_DATAW entry{};
    unique_find find(::FindFirstFileW(literal(folder + L"\\*").c_str(), &entry));
    if (!find) return names;
    do {
        std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..") names.insert(name);
    } while (::FindNextFileW(find.get(), &entry));
    return names;
}

// A missing path gives INVALID_FILE_ATTRIBUTES, which has every bit set. Compare with that value
// before reading single bits, or a missing file looks as if it had them.
DWORD attributesOf(const std::wstring& path) {
    return ::GetFileAttributesW(literal(path).c_str());
}

void removeTree(const std::wstring& path) {
    // The attributes are read before they are reset below, because the reset is what lets
    // read-only files be deleted while the directory bit is still needed to choose the branch.
    DWORD attributes = attributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    ::SetFileAttributesW(literal(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        // Children go first, since RemoveDirectoryW takes only empty folders. listFolder has
        // closed its search handle by the time it returns, so no open search keeps this folder
        // from being removed.
        for (const std::wstring& name : listFolder(path)) removeTree(path + L"\\" + name);
        ::RemoveDirectoryW(literal(path).c_str());
    } else {
        ::DeleteFileW(literal(path).c_str());
    }
}

std::string narrow(const std::wstring& text) {
    // With a length of -1 the returned size counts the terminator, so the string gets one
    // character less. The second call then writes its terminator onto the string's own. A failed
    // conversion gives size 0 and an empty string.
    int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
    return out;
}

// ---- Faults --------------------------------------------------------------------

DWORD injectedError = ERROR_SUCCESS;
// The replaced calls are lambdas without captures, so they share counters and settings with the
// tests through these globals. SetUp puts them back before each test.
int writeCalls = 0;
int createCalls = 0;
bool anyCallMade = false;
// The write fake cannot reach the fixture's folder_, so SetUp copies it here. The fake lists this
// folder and leaves the result in seenWhileWriting for the test to inspect.
std::wstring watchedFolder;
Names seenWhileWriting;

// There is no entry for the remove call: callsFailingAt leaves it real, so a test can check that
// the temporary file is cleaned up after the fault.
enum class Fault { attributes, create, write, flush, close, replace, move };

FileSystemCalls callsFailingAt(Fault fault) {
    // Starting from the real calls and swapping one means that the steps around the fault act on
    // the real disk, and what they leave behind can be listed.
    FileSystemCalls calls = win32::systemFileCalls();
    switch (fault) {
        case Fault::attributes:
            calls.attributes = [](const wchar_t*) -> DWORD {
                ::SetLastError(injectedError);
                // This value with an error such as ERROR_BAD_NETPATH does not say that the target
                // is absent, only that the query failed. The cases expect the save to stop there
                // instead of treating the target as new.
                return INVALID_FILE_ATTRIBUTES;
            };
            break;
        case Fault::create:
            calls.createNew = [](const wchar_t*) -> HANDLE {
                ::SetLastError(injectedError);
                return INVALID_HANDLE_VALUE;
            };
            break;
        case Fault::write:
            // A short first write, then the failure.
            calls.write = [](HANDLE file, const void* data, DWORD size, DWORD* written) -> BOOL {
                // The first call really writes up to 5 bytes and reports success, so of 4000 bytes
                // 3995 remain and the writer has to call again. The failure then meets a temporary
                // file that already has content to clean up.
                if (writeCalls++ == 0) {
                    return ::WriteFile(file, data, std::min<DWORD>(size, 5), written, nullptr);
                }
                ::SetLastError(injectedError);
                return FALSE;
            };
            break;
        case Fault::flush:
            calls.flush = [](HANDLE) -> BOOL {
                ::SetLastError(injectedError);
                return FALSE;
            };
            break;
        case Fault::close:
            // A close that fails still takes the handle away.
            calls.close = [](HANDLE file) -> BOOL {
                ::CloseHandle(file);
                ::SetLastError(injectedError);
                // The handle is really closed before the failure is reported. Were it left open,
                // it would leak, and the clean-up of the temporary file could be blocked by the
                // test itself.
                return FALSE;
            };
            break;
        case Fault::replace:
            // Both files stay untouched here. Answers of ReplaceFileW that do change the disk are
            // played by fakeReplace further down.
            calls.replace = [](const wchar_t*, const wchar_t*) -> BOOL {
                ::SetLastError(injectedError);
                return FALSE;
            };
            break;
        case Fault::move:
            calls.move = [](const wchar_t*, const wchar_t*) -> BOOL {
                ::SetLastError(injectedError);
                return FALSE;
            };
            break;
    }
    return calls;
}

// ---- Fixture -------------------------------------------------------------------

class FileWriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH + 1];
        DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
        ASSERT_GT(length, 0u);
        // GetTempPathW ends its path with a backslash, so the name is appended directly. The
        // process id keeps test programs running side by side apart, and the tick count separates
        // runs that get the same id.
        folder_ = std::wstring(temp, length) + L"file-writer-" +
                  std::to_wstring(::GetCurrentProcessId()) + L"-" +
                  std::to_wstring(::GetTickCount64());
        ASSERT_TRUE(::CreateDirectoryW(literal(folder_).c_str(), nullptr)) << ::GetLastError();
        injectedError = ERROR_SUCCESS;
        writeCalls = 0;
        createCalls = 0;
        anyCallMade = false;
        watchedFolder = folder_;
        seenWhileWriting.clear();
    }

    // Runs after a failed assertion too, and removeTree clears read-only attributes, so a test may
    // leave any files behind in the folder.
    void TearDown() override { removeTree(folder_); }

    std::wstring inFolder(const std::wstring& name) const { return folder_ + L"\\" + name; }

    std::wstring folder_;
};

TEST_F(FileWriterTest, SavesExactBytesOfEverySizeToNewAndExistingTargets) {
    // The sizes cover an empty file, a single byte, 4099 bytes, which is 3 more than a 4096-byte
    // block, and 3 MiB plus 7 bytes, so the larger ones do not end on a block boundary.
    const std::size_t sizes[] = {0, 1, 4099, (3u << 20) + 7};
    for (bool existing : {false, true}) {
        for (std::size_t size : sizes) {
            SCOPED_TRACE((existing ? "existing target, " : "new target, ") + std::to_string(size));
            std::wstring target = inFolder(L"picture.bmp");
            // The previous round left its picture here. Without the removal the rounds for a new
            // target would find an existing one.
            removeTree(target);
            // The old content is 100 bytes long, more than the sizes 0 and 1, so a save that
            // overwrote without cutting the file would leave a visible tail.
            if (existing) ASSERT_TRUE(writeRaw(target, pattern(100, 9)));
            Bytes bytes = pattern(size, 3);

            WriteResult result = win32::writeFileSafely(target, bytes);

            EXPECT_TRUE(result.saved()) << result.error;
            EXPECT_EQ(result.error, static_cast<DWORD>(ERROR_SUCCESS));
            EXPECT_EQ(readFile(target), bytes);
            EXPECT_EQ(listFolder(folder_), Names{L"picture.bmp"}) << "a temporary file was left";
        }
    }
}

TEST_F(FileWriterTest, NewFileIsNeitherHiddenNorTemporary) {
    std::wstring target = inFolder(L"visible.bmp");
    ASSERT_TRUE(win32::writeFileSafely(target, pattern(10, 1)).saved());
    DWORD attributes = attributesOf(target);
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    // A move keeps the attributes of the file being moved, so anything hidden or temporary set on
    // the temporary file would stay on the saved picture.
    EXPECT_EQ(attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY), 0u);
}

TEST_F(FileWriterTest, EmptyPathIsNothingToDoAndTouchesNothing) {
    // The members are filled by position, so this list has to keep their order. Every call is
    // replaced by one that only notes that it ran, which makes swapped entries of the same
    // signature harmless here.
    FileSystemCalls calls{
        [](const wchar_t*) -> DWORD {
            anyCallMade = true;
            return INVALID_FILE_ATTRIBUTES;
        },
        [](const wchar_t*) -> HANDLE {
            anyCallMade = true;
            return INVALID_HANDLE_VALUE;
        },
        [](HANDLE, const void*, DWORD, DWORD*) -> BOOL {
            anyCallMade = true;
            return FALSE;
        },
        [](HANDLE) -> BOOL {
            anyCallMade = true;
            return FALSE;
        },
        [](HANDLE) -> BOOL {
            anyCallMade = true;
            return FALSE;
        },
        [](const wchar_t*, const wchar_t*) -> BOOL {
            anyCallMade = true;
            return FALSE;
        },
        [](const wchar_t*, const wchar_t*) -> BOOL {
            anyCallMade = true;
            return FALSE;
        },
        [](const wchar_t*) -> BOOL {
            anyCallMade = true;
            return FALSE;
        },
    };
    WriteResult result = win32::writeFileSafely(L"", pattern(10, 1), calls);
    EXPECT_EQ(result.outcome, WriteOutcome::nothingToDo);
    // An empty path is neither saved nor failed, so code that asks only saved() cannot tell it
    // from an error and has to look at the outcome.
    EXPECT_FALSE(result.saved());
    EXPECT_FALSE(anyCallMade);
}

TEST_F(FileWriterTest, TemporaryFileSitsBesideTheTargetWhileWriting) {
    FileSystemCalls calls = win32::systemFileCalls();
    calls.write = [](HANDLE file, const void* data, DWORD size, DWORD* written) -> BOOL {
        // The listing is taken inside the write call, while the temporary file is open and the
        // target does not exist yet. If the writer writes in several calls, the last listing is
        // the one kept.
        seenWhileWriting = listFolder(watchedFolder);
        return ::WriteFile(file, data, size, written, nullptr);
    };
    ASSERT_TRUE(win32::writeFileSafely(inFolder(L"shot.bmp"), pattern(50, 2), calls).saved());
    ASSERT_EQ(seenWhileWriting.size(), 1u);
    const std::wstring& temporary = *seenWhileWriting.begin();
    // rfind with position 0 matches only at the start, so this is a prefix test.
    EXPECT_EQ(temporary.rfind(L"shot.bmp.", 0), 0u) << narrow(temporary);
    // The expected length is 9 for the prefix, 8 for the middle part and 4 for the ending, 21 in
    // all. The digits in the sample only hold the place of the middle part.
    EXPECT_EQ(temporary.size(), std::wstring(L"shot.bmp.12345678.tmp").size()) << narrow(temporary);
    EXPECT_TRUE(temporary.ends_with(L".tmp")) << narrow(temporary);
}

TEST_F(FileWriterTest, ShortWritesAreContinuedUntilAllBytesAreOut) {
    FileSystemCalls calls = win32::systemFileCalls();
    calls.write = [](HANDLE file, const void* data, DWORD size, DWORD* written) -> BOOL {
        ++writeCalls;
        // Each call takes at most 7 bytes but succeeds, so the writer has to advance its data
        // pointer by the count written. Repeating from the start or skipping ahead would break the
        // pattern read back.
        return ::WriteFile(file, data, std::min<DWORD>(size, 7), written, nullptr);
    };
    Bytes bytes = pattern(1000, 4);
    ASSERT_TRUE(win32::writeFileSafely(inFolder(L"short.bmp"), bytes, calls).saved());
    EXPECT_EQ(readFile(inFolder(L"short.bmp")), bytes);
    // 1000 bytes are 142 full pieces of 7 and one of 6, so 143 calls. The exact count also rules
    // out an extra call after the last byte.
    EXPECT_EQ(writeCalls, (1000 + 6) / 7);
}

TEST_F(FileWriterTest, WriteThatMakesNoProgressFailsInsteadOfLooping) {
    FileSystemCalls calls = win32::systemFileCalls();
    calls.write = [](HANDLE, const void*, DWORD, DWORD* written) -> BOOL {
        *written = 0;
        // Success with zero bytes sets no system error, so the code expected below,
        // ERROR_WRITE_FAULT, has to come from the writer. Without a check for progress its loop
        // would never end.
        return TRUE;
    };
    WriteResult result = win32::writeFileSafely(inFolder(L"stuck.bmp"), pattern(10, 4), calls);
    EXPECT_EQ(result.failedStep, WriteStep::write);
    EXPECT_EQ(result.error, static_cast<DWORD>(ERROR_WRITE_FAULT));
    EXPECT_TRUE(listFolder(folder_).empty());
}

TEST_F(FileWriterTest, TakenTemporaryNameIsSkipped) {
    FileSystemCalls calls = win32::systemFileCalls();
    calls.createNew = [](const wchar_t* path) -> HANDLE {
        // Only the first attempt is told that the name exists. The second goes to the real call,
        // fetched again through systemFileCalls because the lambda captures nothing.
        if (createCalls++ == 0) {
            ::SetLastError(ERROR_FILE_EXISTS);
            return INVALID_HANDLE_VALUE;
        }
        return win32::systemFileCalls().createNew(path);
    };
    Bytes bytes = pattern(20, 5);
    ASSERT_TRUE(win32::writeFileSafely(inFolder(L"again.bmp"), bytes, calls).saved());
    EXPECT_EQ(createCalls, 2);
    EXPECT_EQ(readFile(inFolder(L"again.bmp")), bytes);
}

// ---- A fault at each step --------------------------------------------------------

struct FaultCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters and digits, as GoogleTest demands.
    const char* name;
    Fault fault;
    // Decides the route: with an existing target the save ends in a replace, without one in a
    // move. That is why the replace faults below all have a target and the move fault has none.
    bool targetExists;
    WriteStep expectedStep;
    // Both the error the fake sets and the one the result must report unchanged, even after the
    // clean-up has made further system calls.
    DWORD error;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

class FileWriterFaultTest : public FileWriterTest,
                            public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FileWriterFaultTest, LeavesTargetAsItWasAndNoTemporaryFile) {
    const FaultCase& c = GetParam();
    std::wstring target = inFolder(L"target.bmp");
    Bytes original = pattern(321, 7);
    if (c.targetExists) ASSERT_TRUE(writeRaw(target, original));
    // Taken after the old target is written and before the save, so it holds target.bmp or
    // nothing. An equal listing afterwards shows that no temporary file stayed.
    Names before = listFolder(folder_);
    // Has to follow SetUp, which resets the value, and come before the save, since the fakes read
    // it at the moment they fail.
    injectedError = c.error;

    WriteResult result = win32::writeFileSafely(target, pattern(4000, 8), callsFailingAt(c.fault));

    EXPECT_EQ(result.outcome, WriteOutcome::failed);
    EXPECT_EQ(result.failedStep, c.expectedStep);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(listFolder(folder_), before);
    if (c.targetExists) {
        EXPECT_EQ(readFile(target), original);
    } else {
        // With no target at the start, a failed save must not leave even a partial file under the
        // final name.
        EXPECT_EQ(attributesOf(target), INVALID_FILE_ATTRIBUTES);
    }
}

// In CreateNameTaken every attempt finds its name in use, so the writer has to give up at some
// point and report ERROR_FILE_EXISTS. The rows with a sharing violation never recover and last as
// long as the writer's retries.
const FaultCase kFaultCases[] = {
    {"QueryNew", Fault::attributes, false, WriteStep::checkTarget, ERROR_BAD_NETPATH},
    {"QueryExisting", Fault::attributes, true, WriteStep::checkTarget, ERROR_BAD_NETPATH},
    {"CreateNew", Fault::create, false, WriteStep::createTemporary, ERROR_ACCESS_DENIED},
    {"CreateExisting", Fault::create, true, WriteStep::createTemporary, ERROR_ACCESS_DENIED},
    {"CreateNameTaken", Fault::create, true, WriteStep::createTemporary, ERROR_FILE_EXISTS},
    {"WriteNew", Fault::write, false, WriteStep::write, ERROR_DISK_FULL},
    {"WriteExisting", Fault::write, true, WriteStep::write, ERROR_DISK_FULL},
    {"FlushNew", Fault::flush, false, WriteStep::flush, ERROR_IO_DEVICE},
    {"FlushExisting", Fault::flush, true, WriteStep::flush, ERROR_IO_DEVICE},
    {"CloseNew", Fault::close, false, WriteStep::close, ERROR_NETNAME_DELETED},
    {"CloseExisting", Fault::close, true, WriteStep::close, ERROR_NETNAME_DELETED},
    {"ReplaceExisting", Fault::replace, true, WriteStep::replace, ERROR_UNABLE_TO_REMOVE_REPLACED},
    {"ReplaceSharing", Fault::replace, true, WriteStep::replace, ERROR_SHARING_VIOLATION},
    {"MoveNew", Fault::move, false, WriteStep::move, ERROR_SHARING_VIOLATION},
};

INSTANTIATE_TEST_SUITE_P(EachStep, FileWriterFaultTest, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- What ReplaceFileW and the move may answer ---------------------------------

// How the faked ReplaceFileW behaves on its first calls; once the list is used
// up, it does the real replace.
enum class ReplaceAnswer {
    targetGone,       // 1176: the old target deleted, the temporary left as it was
    targetMovedAway,  // 1177: the old target renamed, the temporary left as it was
    // This answer and the next two mean that a replace will not work here at all. The table
    // expects a single call and then a move over the target.
    invalidParameter,
    notSupported,
    invalidFunction,
    // From here on the answers may pass when another program lets go of the file. The table
    // expects the replace to be tried again and no move to be made.
    sharingViolation,
    accessDenied,
    lockViolation,  // 33: a range of the target locked by another program
    userMapped,     // 1224: the target mapped into another program's memory
};

std::vector<ReplaceAnswer> replaceAnswers;
std::vector<DWORD> moveErrors;  // the move's first answers, then the real move
// Serves both as the index of the next scripted answer and as the total the test checks, so it
// goes on counting after the script is used up. SetUp does not reset these four; the replace test
// does.
int replaceCalls = 0;
int moveCalls = 0;

BOOL fakeReplace(const wchar_t* target, const wchar_t* replacement) {
    // With one sharing violation in the list, call 0 fails, call 1 finds the list used up and does
    // the real replace, and the count ends at 2.
    if (static_cast<std::size_t>(replaceCalls) >= replaceAnswers.size()) {
        ++replaceCalls;
        return win32::systemFileCalls().replace(target, replacement);
    }
    switch (replaceAnswers[replaceCalls++]) {
        // The old target is really deleted, so from here the temporary file is the only copy of
        // anything. Cleaning it up after a failed move would lose both versions.
        case ReplaceAnswer::targetGone:
            ::DeleteFileW(target);
            ::SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
            return FALSE;
        // The old bytes survive under the name with .old added. The writer can only learn of this
        // from the error code, and the test expects it to pass that on in oldTargetRenamed.
        case ReplaceAnswer::targetMovedAway:
            ::MoveFileW(target, (std::wstring(target) + L".old").c_str());
            ::SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
            return FALSE;
        case ReplaceAnswer::invalidParameter:
            ::SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        case ReplaceAnswer::notSupported:
            ::SetLastError(ERROR_NOT_SUPPORTED);
            return FALSE;
        case ReplaceAnswer::invalidFunction:
            ::SetLastError(ERROR_INVALID_FUNCTION);
            return FALSE;
        case ReplaceAnswer::sharingViolation:
            ::SetLastError(ERROR_SHARING_VIOLATION);
            return FALSE;
        case ReplaceAnswer::accessDenied:
            ::SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        case ReplaceAnswer::lockViolation:
            ::SetLastError(ERROR_LOCK_VIOLATION);
            return FALSE;
        case ReplaceAnswer::userMapped:
            ::SetLastError(ERROR_USER_MAPPED_FILE);
            return FALSE;
    }
    return FALSE;
}

BOOL fakeMove(const wchar_t* from, const wchar_t* to) {
    // Every move counts, failed or real, so a single scripted error followed by success gives a
    // count of 2.
    if (static_cast<std::size_t>(moveCalls) < moveErrors.size()) {
        ::SetLastError(moveErrors[moveCalls++]);
        return FALSE;
    }
    ++moveCalls;
    return win32::systemFileCalls().move(from, to);
}

constexpr DWORD kForever = 0xFFFFFFFF;  // a move error that never passes

BOOL fakeMoveForever(const wchar_t* from, const wchar_t* to) {
    // A list of ERROR_DISK_FULL and kForever fails each move with ERROR_DISK_FULL. Only the first
    // entry is reported, so errors in between would be ignored, and the marker needs a real error
    // in front of it.
    if (!moveErrors.empty() && moveErrors.back() == kForever) {
        ++moveCalls;
        ::SetLastError(moveErrors.front());
        return FALSE;
    }
    return fakeMove(from, to);
}

struct ReplaceCase {
    const char* name;
    // When false there is nothing to replace, and those rows expect no replace call at all, only
    // moves.
    bool targetExists;
    std::vector<ReplaceAnswer> replaceAnswers;
    std::vector<DWORD> moveErrors;  // ending in kForever: the first error for ever
    WriteOutcome outcome;
    WriteStep failedStep;
    DWORD error;
    int replaceCalls;   // -1: at least two, the retries
    int moveCalls;      // -1: at least two
    Names folderAfter;  // besides the target's name; "*tmp" stands for one temporary file
    bool targetHasNewBytes;
    bool slow;  // about three seconds of retries
    // Last and with a default, so only the rows in which the old target is renamed have to give
    // it.
    bool oldTargetRenamed = false;
};

void PrintTo(const ReplaceCase& c, std::ostream* out) {
    *out << c.name;
}

class FileWriterReplaceTest : public FileWriterTest,
                              public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(FileWriterReplaceTest, NeverLosesTheLastCopy) {
    const ReplaceCase& c = GetParam();
    std::wstring target = inFolder(L"target.bmp");
    Bytes original = pattern(321, 7), bytes = pattern(4000, 8);
    if (c.targetExists) ASSERT_TRUE(writeRaw(target, original));
    // The script has to be in place and both counters at zero before the save, because the fakes
    // keep their state from one case to the next.
    replaceAnswers = c.replaceAnswers;
    moveErrors = c.moveErrors;
    replaceCalls = moveCalls = 0;
    FileSystemCalls calls = win32::systemFileCalls();
    calls.replace = fakeReplace;
    calls.move = fakeMoveForever;

    ULONGLONG started = ::GetTickCount64();
    WriteResult result = win32::writeFileSafely(target, bytes, calls);
    ULONGLONG took = ::GetTickCount64() - started;

    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.failedStep, c.failedStep);
    EXPECT_EQ(result.error, c.error);
    // The plain name is the global count of calls made; the one in c is the expected number. Where
    // retries run against the clock their number varies, so -1 asks only for at least two.
    if (c.replaceCalls >= 0) EXPECT_EQ(replaceCalls, c.replaceCalls);
    if (c.replaceCalls < 0) EXPECT_GE(replaceCalls, 2);
    if (c.moveCalls >= 0) EXPECT_EQ(moveCalls, c.moveCalls);
    if (c.moveCalls < 0) EXPECT_GE(moveCalls, 2);
    if (c.slow) {
        // The bounds leave room around three seconds: 100 ms below for the coarse steps of the
        // tick count, and two seconds above for a busy machine.
        EXPECT_GE(took, 2900u);
        EXPECT_LT(took, 5000u);
    }
    EXPECT_EQ(result.oldTargetRenamed, c.oldTargetRenamed);
    Names folder = listFolder(folder_);
    Names temporaries;
    // Temporary names differ from run to run, so they are taken out and replaced by a fixed mark:
    // target.bmp.old with one temporary file becomes target.bmp.old and *tmp. They are gathered
    // first and erased afterwards, because erasing from the set during its own loop would
    // invalidate the iterator.
    for (const std::wstring& name : folder)
        if (name.ends_with(L".tmp")) temporaries.insert(name);
    for (const std::wstring& name : temporaries) folder.erase(name);
    if (!temporaries.empty()) folder.insert(L"*tmp");
    EXPECT_EQ(folder, c.folderAfter);
    if (c.targetHasNewBytes) EXPECT_EQ(readFile(target), bytes);
    // The old bytes can be compared only while target.bmp is still there. After the old target was
    // deleted or renamed and the move failed, the name is absent and the listing above covers it.
    if (!c.targetHasNewBytes && c.targetExists && folder.count(L"target.bmp"))
        EXPECT_EQ(readFile(target), original);
    if (!result.keptCopy.empty()) {
        // Several temporary files would also give a single *tmp mark, so their number is checked
        // here. keptCopy is expected in the form with the long-path prefix.
        ASSERT_EQ(temporaries.size(), 1u);
        EXPECT_EQ(result.keptCopy, literal(inFolder(*temporaries.begin())));
        EXPECT_EQ(readFile(inFolder(*temporaries.begin())), bytes) << "the only copy";
    } else {
        EXPECT_TRUE(temporaries.empty()) << "a temporary file was left";
    }
}

using A = ReplaceAnswer;
// Has to be defined before the table, whose rows copy it while they are initialised, in order of
// definition.
const Names kTargetOnly{L"target.bmp"};

// The rows are positional. In GoneThenMoved the one replace call deletes the target and fails, the
// one move puts the new file in its place, and the save succeeds. The rows with 1000 equal answers
// need more answers than the writer makes tries in three seconds, or the real replace would run
// and succeed.
const ReplaceCase kReplaceCases[] = {
    {"GoneThenMoved",
     true,
     {A::targetGone},
     {},
     WriteOutcome::saved,
     WriteStep::none,
     ERROR_SUCCESS,
     1,
     1,
     kTargetOnly,
     true,
     false},
    {"MovedAwayThenMoved",
     true,
     {A::targetMovedAway},
     {},
     WriteOutcome::saved,
     WriteStep::none,
     ERROR_SUCCESS,
     1,
     1,
     {L"target.bmp", L"target.bmp.old"},
     true,
     false,
     true},
    // The old target renamed and the move never works: both files stay.
    {"MovedAwayAndMoveFailsKeepsBoth",
     true,
     {A::targetMovedAway},
     {ERROR_DISK_FULL, kForever},
     WriteOutcome::failed,
     WriteStep::move,
     ERROR_DISK_FULL,
     1,
     1,
     {L"target.bmp.old", L"*tmp"},
     false,
     false,
     true},
    {"InvalidParameterMoved",
     true,
     {A::invalidParameter},
     {},
     WriteOutcome::saved,
     WriteStep::none,
     ERROR_SUCCESS,
     1,
     1,
     kTargetOnly,
     true,
     false},
    {"NotSupportedMoved",
     true,
     {A::notSupported},
     {},
     WriteOutcome::saved,
     WriteStep::none,
     ERROR_SUCCESS,
     1,
     1,
     kTargetOnly,
     true,
     false},
    {"InvalidFunctionMoved",
     true,
     {A::invalidFunction},
     {},
     WriteOutcome::saved,
     WriteStep::none,
     ERROR_SUCCESS,
     1,
     1,
     kTargetOnly,
     true,
     false},
    {"SharingOnceThenReplaced",
     true,
     {A::sharingViolation},
     {},
     WriteOutcome::saved,
     WriteStep::none,
     ERROR_SUCCESS,
     2,
     0,
     kTargetOnly,
     true,
     false},
    {"AccessDeniedTwiceThenReplaced",
     true,
     {A::accessDenied, A::accessDenied},
     {},
     WriteOutcome::saved,
     WriteStep::none,
     ERROR_SUCCESS,
     3,
     0,
     kTargetOnly,
     true,
     false},
    {"LockViolationOnceThenReplaced",
     true,
     {A::lockViolation},
     {},
     WriteOutcome::saved,
     WriteStep::none,
     ERROR_SUCCESS,
     2,
     0,
     kTargetOnly,
     true,
     false},
    {"MappedTwiceThenReplaced",
     true,
     {A::userMapped, A::userMapped},
     {},
     WriteOutcome::saved,
     WriteStep::none,
     ERROR_SUCCESS,
     3,
     0,
     kTargetOnly,
     true,
     false},
    {"MappedForever",
     true,
     std::vector<A>(1000, A::userMapped),
     {},
     WriteOutcome::failed,
     WriteStep::replace,
     ERROR_USER_MAPPED_FILE,
     -1,
     0,
     kTargetOnly,
     false,
     true},
    {"SharingForever",
     true,
     std::vector<A>(1000, A::sharingViolation),
     {},
     WriteOutcome::failed,
     WriteStep::replace,
     ERROR_SHARING_VIOLATION,
     -1,
     0,
     kTargetOnly,
     false,
     true},
    {"NewTargetMoveSharingOnce",
     false,
     {},
     {ERROR_SHARING_VIOLATION},
     WriteOutcome::saved,
     WriteStep::none,
     ERROR_SUCCESS,
     0,
     2,
     kTargetOnly,
     true,
     false},
    {"NewTargetMoveDeniedForever",
     false,
     {},
     {ERROR_ACCESS_DENIED, kForever},
     WriteOutcome::failed,
     WriteStep::move,
     ERROR_ACCESS_DENIED,
     0,
     -1,
     {},
     false,
     true},
    // The old target is gone and the move never works: the temporary file is
    // the only copy and stays.
    {"GoneAndMoveFailsKeepsTheCopy",
     true,
     {A::targetGone},
     {ERROR_DISK_FULL, kForever},
     WriteOutcome::failed,
     WriteStep::move,
     ERROR_DISK_FULL,
     1,
     1,
     {L"*tmp"},
     false,
     false},
    {"NotSupportedAndMoveFails",
     true,
     {A::notSupported},
     {ERROR_DISK_FULL, kForever},
     WriteOutcome::failed,
     WriteStep::move,
     ERROR_DISK_FULL,
     1,
     1,
     kTargetOnly,
     false,
     false},
};

INSTANTIATE_TEST_SUITE_P(Answers, FileWriterReplaceTest, ::testing::ValuesIn(kReplaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileWriterTest, FailedCleanUpDoesNotHideTheFirstError) {
    FileSystemCalls calls = callsFailingAt(Fault::flush);
    // The clean-up now fails with an error of its own and overwrites the thread's last error. The
    // result is right only if the writer stored the flush error before trying to remove the file.
    // The leftover temporary file goes in TearDown.
    calls.remove = [](const wchar_t*) -> BOOL {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    };
    injectedError = ERROR_IO_DEVICE;
    WriteResult result = win32::writeFileSafely(inFolder(L"x.bmp"), pattern(10, 1), calls);
    EXPECT_EQ(result.failedStep, WriteStep::flush);
    EXPECT_EQ(result.error, static_cast<DWORD>(ERROR_IO_DEVICE));
}

TEST_F(FileWriterTest, TargetGoneBeforeReplaceIsStillSaved) {
    FileSystemCalls calls = win32::systemFileCalls();
    calls.replace = [](const wchar_t* target, const wchar_t* replacement) -> BOOL {
        ::DeleteFileW(target);
        // The target disappears after the writer has checked it, so the real replace has nothing
        // to replace. The save must still end with the new bytes under the name instead of
        // reporting a failure.
        return win32::systemFileCalls().replace(target, replacement);
    };
    std::wstring target = inFolder(L"vanishing.bmp");
    ASSERT_TRUE(writeRaw(target, pattern(5, 1)));
    Bytes bytes = pattern(60, 2);
    WriteResult result = win32::writeFileSafely(target, bytes, calls);
    EXPECT_TRUE(result.saved()) << result.error;
    EXPECT_EQ(readFile(target), bytes);
    EXPECT_EQ(listFolder(folder_), Names{L"vanishing.bmp"});
}

// ---- Targets that must not be written -------------------------------------------

TEST_F(FileWriterTest, ReadOnlyTargetIsRefusedAndKept) {
    std::wstring target = inFolder(L"locked.bmp");
    Bytes original = pattern(77, 3);
    ASSERT_TRUE(writeRaw(target, original));
    // Set only after the content is written, since CREATE_ALWAYS cannot open a file that is
    // already read-only.
    ASSERT_TRUE(::SetFileAttributesW(literal(target).c_str(), FILE_ATTRIBUTE_READONLY));

    WriteResult result = win32::writeFileSafely(target, pattern(10, 4));

    EXPECT_EQ(result.failedStep, WriteStep::checkTarget);
    EXPECT_EQ(result.error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(readFile(target), original);
    // The refusal must not clear the attribute on the way, which would leave the file open to the
    // next save.
    EXPECT_NE(attributesOf(target) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(listFolder(folder_), Names{L"locked.bmp"});
}

TEST_F(FileWriterTest, FolderAsTargetIsRefused) {
    ASSERT_TRUE(::CreateDirectoryW(literal(inFolder(L"sub")).c_str(), nullptr));
    WriteResult result = win32::writeFileSafely(inFolder(L"sub"), pattern(10, 4));
    EXPECT_EQ(result.failedStep, WriteStep::checkTarget);
    EXPECT_EQ(result.error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_NE(attributesOf(inFolder(L"sub")) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_TRUE(listFolder(inFolder(L"sub")).empty());
}

TEST_F(FileWriterTest, MissingFolderFails) {
    std::wstring gone = inFolder(L"gone");
    // Creating and removing the folder leaves a path whose parent exists and whose last folder
    // does not.
    ASSERT_TRUE(::CreateDirectoryW(literal(gone).c_str(), nullptr));
    ASSERT_TRUE(::RemoveDirectoryW(literal(gone).c_str()));

    WriteResult result = win32::writeFileSafely(gone + L"\\x.bmp", pattern(10, 4));

    EXPECT_EQ(result.outcome, WriteOutcome::failed);
    // Windows reports a missing folder differently from a missing file, which is
    // ERROR_FILE_NOT_FOUND and normal for a new target. The step is left open, as only the error
    // matters here.
    EXPECT_EQ(result.error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_TRUE(listFolder(folder_).empty());
}

// Device names, names Windows would trim and forbidden characters are refused;
// their near misses are ordinary names and are saved under exactly that name.
struct NameCase {
    const wchar_t* name;
    bool accepted;
};

TEST_F(FileWriterTest, ReservedAndTrimmedNamesAreRefusedNearMissesSaved) {
    // A device name counts with any extension, in any case and with a space before the dot, and
    // superscript digits count as port digits. Folder parts are held to the same rules as the file
    // name. A colon would address a named stream of shot.bmp. The near misses differ by little:
    // COM10 has two digits, LPT has none.
    const NameCase cases[] = {
        {L"CON", false},
        {L"con.bmp", false},
        {L"NUL.bmp", false},
        {L"nul .bmp", false},
        {L"AUX.tar.gz", false},
        {L"PRN", false},
        {L"COM1.bmp", false},
        {L"com9", false},
        {L"LPT1.bmp", false},
        {L"LPT\u00B9.bmp", false},
        {L"CONOUT$.bmp", false},
        {L"CONIN$", false},
        {L"shot.bmp.", false},
        {L"shot.bmp ", false},
        {L"shot. .", false},
        {L"shot.bmp:stream", false},
        {L"a?b.bmp", false},
        {L"a*b.bmp", false},
        {L"a<b>.bmp", false},
        {L"a|b.bmp", false},
        {L"a\"b.bmp", false},
        {L"tab\tname.bmp", false},
        {L"NUL\\inner.bmp", false},
        {L"dot.\\inner.bmp", false},
        {L"CONSOLE.bmp", true},
        {L"COM10.bmp", true},
        {L"LPT.bmp", true},
        {L"NULL.bmp", true},
        {L"con-x.bmp", true},
        {L"x CON.bmp", true},
        {L"a.b.c.bmp", true},
        {L".hidden.bmp", true},
        {L" leading space.bmp", true},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(narrow(c.name));
        Bytes bytes = pattern(40, 6);
        WriteResult result = win32::writeFileSafely(inFolder(c.name), bytes);
        if (c.accepted) {
            EXPECT_TRUE(result.saved()) << result.error;
            // The listing gives the name as stored on disk, so a save that succeeded under a
            // trimmed or altered name fails here.
            EXPECT_EQ(listFolder(folder_), Names{c.name});
            EXPECT_EQ(readFile(inFolder(c.name)), bytes);
        } else {
            EXPECT_EQ(result.failedStep, WriteStep::checkName);
            EXPECT_EQ(result.error, static_cast<DWORD>(ERROR_INVALID_NAME));
            EXPECT_TRUE(listFolder(folder_).empty());
        }
        // Each case relies on an empty folder. Whatever is found gets removed, not just c.name,
        // because a wrong save may have used another name.
        for (const std::wstring& left : listFolder(folder_)) removeTree(inFolder(left));
    }
}

TEST_F(FileWriterTest, DeviceAndObjectPathsAreRefused) {
    // These reach devices or volumes without a drive letter, and the form with forward slashes
    // means the same to Windows as the one with backslashes. The long-path prefix alone is no
    // ground for refusal, as the test for long paths saves through it.
    const wchar_t* paths[] = {
        L"\\\\.\\NUL",
        L"\\\\.\\C:\\x.bmp",
        L"//./NUL",
        L"\\\\?\\GLOBALROOT\\Device\\Null",
        L"\\\\?\\Volume{00000000-0000-0000-0000-000000000000}\\x.bmp",
    };
    for (const wchar_t* path : paths) {
        SCOPED_TRACE(narrow(path));
        WriteResult result = win32::writeFileSafely(path, pattern(10, 1));
        EXPECT_EQ(result.failedStep, WriteStep::checkName);
        EXPECT_EQ(result.error, static_cast<DWORD>(ERROR_INVALID_NAME));
    }
}

// ---- Names that must work ---------------------------------------------------------

TEST_F(FileWriterTest, NonAsciiNamesAreSavedUnderExactlyThatName) {
    // The emoji lie outside the basic plane and take two wchar_t each. A detour through a narrow
    // code page or a cut between the two halves would change the name.
    const wchar_t* names[] = {
        L"截图 2024年1月.bmp",
        L"스크린샷.bmp",
        L"\U0001F4F7 capture.bmp",
        L"琥柚星\U0001F600한글.bmp",
    };
    for (const wchar_t* name : names) {
        SCOPED_TRACE(narrow(name));
        Bytes bytes = pattern(90, 7);
        ASSERT_TRUE(win32::writeFileSafely(inFolder(name), bytes).saved());
        EXPECT_EQ(listFolder(folder_), Names{name});
        EXPECT_EQ(readFile(inFolder(name)), bytes);
        removeTree(inFolder(name));
    }
}

TEST_F(FileWriterTest, PathsLongerThanMaxPathWork) {
    std::wstring deep = folder_;
    // Each round adds 43 characters and creates one level, since CreateDirectoryW makes only the
    // last folder of a path. From a start of 60 characters six rounds give 318.
    while (deep.size() < 300) {
        deep += L"\\a-rather-long-folder-name-to-pass-max-path";
        ASSERT_TRUE(::CreateDirectoryW(literal(deep).c_str(), nullptr)) << ::GetLastError();
    }
    // One path is plain and one already carries the prefix. The writer has to take both, without
    // adding the prefix a second time.
    const std::wstring given[] = {deep + L"\\deep.bmp", literal(deep + L"\\literal.bmp")};
    for (const std::wstring& path : given) {
        SCOPED_TRACE(narrow(path));
        ASSERT_GT(path.size(), static_cast<std::size_t>(MAX_PATH));
        Bytes bytes = pattern(500, 8);
        WriteResult result = win32::writeFileSafely(path, bytes);
        EXPECT_TRUE(result.saved()) << result.error;
    }
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(listFolder(deep), (Names{L"deep.bmp", L"literal.bmp"}));
    EXPECT_EQ(readFile(deep + L"\\deep.bmp"), pattern(500, 8));
}

// 255 characters leave no room for ".<random>.tmp" after the full name.
TEST_F(FileWriterTest, LongestFileNameStillFindsRoomForItsTemporaryFile) {
    // 251 characters and the 4 of the extension make 255, the most a single name may have.
    // Appending a 13-character suffix would give 268, so the temporary name cannot contain the
    // whole target name.
    std::wstring name = std::wstring(251, L'n') + L".bmp";
    Bytes bytes = pattern(30, 9);
    WriteResult result = win32::writeFileSafely(inFolder(name), bytes);
    EXPECT_TRUE(result.saved()) << result.error;
    EXPECT_EQ(listFolder(folder_), Names{name});
    EXPECT_EQ(readFile(inFolder(name)), bytes);
}

TEST_F(FileWriterTest, RelativeAndSlashedFormsLandInTheRightPlace) {
    ASSERT_TRUE(::CreateDirectoryW(literal(inFolder(L"sub")).c_str(), nullptr));
    wchar_t previous[MAX_PATH];
    ASSERT_GT(::GetCurrentDirectoryW(MAX_PATH, previous), 0u);
    // The current directory belongs to the whole process. It has to be set back before TearDown,
    // because Windows does not remove a folder that is some process's current directory.
    ASSERT_TRUE(::SetCurrentDirectoryW(folder_.c_str()));
    std::wstring slashed = inFolder(L"sub/slashed.bmp");
    std::replace(slashed.begin(), slashed.end(), L'\\', L'/');
    // The three forms resolve to the folder itself, to the folder again by way of sub and back,
    // and to sub by an absolute path written only with forward slashes.
    const std::wstring given[] = {L"relative.bmp", L"sub\\..\\dotted.bmp", slashed};
    for (const std::wstring& path : given) {
        SCOPED_TRACE(narrow(path));
        // EXPECT and not ASSERT, since a failed ASSERT would return at once and skip the restoring
        // of the current directory below.
        EXPECT_TRUE(win32::writeFileSafely(path, pattern(10, 1)).saved());
    }
    ::SetCurrentDirectoryW(previous);
    EXPECT_EQ(listFolder(folder_), (Names{L"relative.bmp", L"dotted.bmp", L"sub"}));
    EXPECT_EQ(listFolder(inFolder(L"sub")), Names{L"slashed.bmp"});
}

}  // namespace
