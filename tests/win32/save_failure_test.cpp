// The message the user reads when a picture could not be saved.

#include "platform/win32/transfer/save_failure.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cwctype>
#include <iterator>
#include <set>
#include <string>

#include "platform/win32/foundation/error_text.h"

namespace {

using win32::WriteOutcome;
using win32::WriteResult;
using win32::WriteStep;

// UTF-8 for the test's failure messages. The length -1 makes `size` count the terminating null,
// which the string must not hold: L"ab" gives 3, so `out` has 2 characters. A failed conversion
// gives an empty string.
std::string narrow(const std::wstring& text) {
    int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
    return out;
}

TEST(DescribeWriteFailureTest, NamesThePathThenTheSystemsReason) {
    const std::wstring path = L"C:\\图片\\截图.bmp";
    const std::wstring heading = L"无法保存图片到\n" + path + L"\n\n";
    const DWORD errors[] = {ERROR_ACCESS_DENIED, ERROR_DISK_FULL, ERROR_PATH_NOT_FOUND};
    std::set<std::wstring> reasons;
    for (DWORD error : errors) {
        SCOPED_TRACE(error);
        std::wstring message = win32::describeWriteFailure(path, error);
        // `rfind` from position 0 can match only at the start, so this checks that the message
        // begins with the heading.
        ASSERT_EQ(message.rfind(heading, 0), 0u) << narrow(message);
        std::wstring reason = message.substr(heading.size());
        EXPECT_FALSE(reason.empty());
        // Windows ends its message texts with a line break, which must not reach the user.
        EXPECT_EQ(reason.find(L'\r'), std::wstring::npos);
        EXPECT_FALSE(std::iswspace(reason.back())) << "untrimmed: " << narrow(reason);
        reasons.insert(reason);
    }
    // The set drops duplicates, so one general text shared by two of the errors would leave fewer
    // than three.
    EXPECT_EQ(reasons.size(), std::size(errors)) << "each error has its own reason";
}

TEST(DescribeWriteFailureTest, UnknownErrorFallsBackToItsNumber) {
    const DWORD unknown = 0x2000ABCD;
    std::wstring message = win32::describeWriteFailure(L"D:\\x.bmp", unknown);
    EXPECT_EQ(message.rfind(L"无法保存图片到\nD:\\x.bmp\n\n", 0), 0u) << narrow(message);
    // The number is expected in decimal: 0x2000ABCD appears as 536914893.
    EXPECT_NE(message.find(std::to_wstring(unknown)), std::wstring::npos) << narrow(message);
}

TEST(DescribeWriteFailureTest, TellsWhereTheOnlyCopyWasKept) {
    // Taken from the system, since its wording depends on the language of Windows.
    const std::wstring reason = win32::systemReason(ERROR_DISK_FULL);
    WriteResult result{WriteOutcome::failed, WriteStep::move, ERROR_DISK_FULL};
    // With `keptCopy` still empty, the message ends at the reason, with no paragraph about a copy.
    EXPECT_EQ(win32::describeWriteFailure(result, L"D:\\x.bmp"),
              L"无法保存图片到\nD:\\x.bmp\n\n" + reason);
    // Once a path is set, a last paragraph gives it exactly as stored, prefix included.
    result.keptCopy = L"\\\\?\\D:\\x.bmp.0123abcd.tmp";
    EXPECT_EQ(win32::describeWriteFailure(result, L"D:\\x.bmp"),
              L"无法保存图片到\nD:\\x.bmp\n\n" + reason + L"\n\n图片仍保存在\n" + result.keptCopy);
}

}  // namespace
