// The message the user reads when a picture could not be saved.

#include "platform/win32/transfer/save_failure.h"

#include <wincodec.h>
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

// With a length of -1 the size includes the closing null, so the string is made one shorter: 截图
// needs 6 bytes, size is 7 and out holds 6. The second call writes its null over the string's own
// terminator. If the measuring call fails, size is 0 and the result is empty.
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
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix. It must hold before the heading's length is cut off below.
        ASSERT_EQ(message.rfind(heading, 0), 0u) << narrow(message);
        std::wstring reason = message.substr(heading.size());
        EXPECT_FALSE(reason.empty());
        // System messages come with a line break at their end, which must not reach the user's
        // text.
        EXPECT_EQ(reason.find(L'\r'), std::wstring::npos);
        EXPECT_FALSE(std::iswspace(reason.back())) << "untrimmed: " << narrow(reason);
        // A set drops equal texts, so the count after the loop shows whether two errors shared one
        // reason.
        reasons.insert(reason);
    }
    EXPECT_EQ(reasons.size(), std::size(errors)) << "each error has its own reason";
}

TEST(DescribeWriteFailureTest, UnknownErrorFallsBackToItsNumber) {
    // Bit 29 is set, which Windows reserves for codes defined by applications, so the system has
    // no text for it. The message must then contain the number in decimal, 536914893.
    const DWORD unknown = 0x2000ABCD;
    std::wstring message = win32::describeWriteFailure(L"D:\\x.bmp", unknown);
    EXPECT_EQ(message.rfind(L"无法保存图片到\nD:\\x.bmp\n\n", 0), 0u) << narrow(message);
    EXPECT_NE(message.find(std::to_wstring(unknown)), std::wstring::npos) << narrow(message);
}

TEST(DescribeWriteFailureTest, TellsWhereTheOnlyCopyWasKept) {
    // The reason's wording depends on the system's language, so it is fetched here instead of
    // being written out.
    const std::wstring reason = win32::systemReason(ERROR_DISK_FULL);
    WriteResult result{WriteOutcome::failed, WriteStep::move, ERROR_DISK_FULL};
    EXPECT_EQ(win32::describeWriteFailure(result, L"D:\\x.bmp"),
              L"无法保存图片到\nD:\\x.bmp\n\n" + reason);
    // The same result is described again with only this field changed. Before, with the path
    // empty, the message had to end after the reason; now a further paragraph names the file,
    // prefix included.
    result.keptCopy = L"\\\\?\\D:\\x.bmp.0123abcd.tmp";
    EXPECT_EQ(win32::describeWriteFailure(result, L"D:\\x.bmp"),
              L"无法保存图片到\nD:\\x.bmp\n\n" + reason + L"\n\n图片仍保存在\n" + result.keptCopy);
}

// A cloud folder whose sync program is not running (362) says what to start.
TEST(DescribeWriteFailureTest, CloudProviderNotRunningSaysWhatToStart) {
    // The comparison covers the whole message, so the advice must stand in place of the system's
    // reason, not beside it.
    EXPECT_EQ(win32::describeWriteFailure(L"C:\\Users\\u\\OneDrive\\x.bmp", 362),
              L"无法保存图片到\nC:\\Users\\u\\OneDrive\\x.bmp\n\n"
              L"这个文件夹由云盘同步（例如 OneDrive），而它的同步程序现在没有运行。"
              L"请先启动同步程序，或换一个文件夹保存。");
}

// 1177: the system renamed the old file in its folder before the move failed.
TEST(DescribeWriteFailureTest, SaysTheOldFileWasRenamedAndWhere) {
    const std::wstring reason = win32::systemReason(ERROR_DISK_FULL);
    WriteResult result{WriteOutcome::failed, WriteStep::move, ERROR_DISK_FULL};
    result.keptCopy = L"\\\\?\\D:\\图片\\x.bmp.0123abcd.tmp";
    // This adds a third paragraph after the kept copy. It names only the folder, the target path
    // without its last part: D:\图片\x.bmp gives D:\图片.
    result.oldTargetRenamed = true;
    EXPECT_EQ(win32::describeWriteFailure(result, L"D:\\图片\\x.bmp"),
              L"无法保存图片到\nD:\\图片\\x.bmp\n\n" + reason + L"\n\n图片仍保存在\n" +
                  result.keptCopy +
                  L"\n\n原来的文件仍在，只是被系统改成了另一个名字，位于文件夹\nD:\\图片");
}

std::wstring formatted(DWORD code) {
    wchar_t text[512]{};
    // No arguments are passed for placeholders such as %1, so they have to be left as they stand.
    // A code without a text gives length 0 and therefore an empty string.
    DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, code, 0, text, 512, nullptr);
    std::wstring out(text, length);
    while (!out.empty() && std::iswspace(out.back())) out.pop_back();
    return out;
}

// The PNG writer's HRESULTs read in hexadecimal, with the system's text where
// it has one.
TEST(DescribeWriteFailureTest, EncodeFailureShowsTheHresultInHexadecimal) {
    const std::wstring heading = L"无法保存图片到\nD:\\x.png\n\n无法生成 PNG 图片：";
    const struct {
        HRESULT error;
        const wchar_t* hex;
    } cases[] = {{E_OUTOFMEMORY, L"0x8007000E"},
                 {WINCODEC_ERR_COMPONENTNOTFOUND, L"0x88982F50"},
                 {static_cast<HRESULT>(0xA0001234), L"0xA0001234"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(narrow(c.hex));
        std::wstring system = formatted(static_cast<DWORD>(c.error));
        // Whether the system has a text can vary from one system to another, so the expected form
        // is chosen at run time: the text with the number in brackets, or the number alone.
        std::wstring reason =
            system.empty() ? L"错误代码 " + std::wstring(c.hex) : system + L"（" + c.hex + L"）";
        EXPECT_EQ(win32::describeEncodeFailure(L"D:\\x.png", c.error), heading + reason);
    }
    // These two checks make sure that the loop has gone through both forms.
    EXPECT_FALSE(formatted(static_cast<DWORD>(E_OUTOFMEMORY)).empty())
        << "one case with the system's text";
    EXPECT_TRUE(formatted(0xA0001234).empty()) << "one case without";
}

}  // namespace
