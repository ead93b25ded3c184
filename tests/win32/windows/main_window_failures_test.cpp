// What the main window says when something the user asked for cannot happen:
// a picture it cannot show, a save dialog that fails to open. Each is told in
// a message box owned by the main window; a cancelled dialog says nothing.

#include <windows.h>

#include <gtest/gtest.h>

#include <cderr.h>
#include <algorithm>
#include <string>

#include "main_window/main_window.h"
#include "message_box_answerer.h"
#include "overlay/selection_state.h"
#include "platform/operations.h"
#include "platform/win32/controls/file_dialog_control.h"
#include "platform/win32/foundation/error_text.h"
#include "platform/win32/foundation/open_windows.h"
#include "save_dialog/save_dialog.h"
#include "screen_pixels.h"

namespace {

using test_screen::MessageBoxAnswerer;

HWND mainHwnd() {
    return win32::windowHandle(MainWindow);
}

// A stand-in for GetSaveFileNameW that answers as `answer` says.
struct FakeDialog {
    // As it starts out, FALSE with error 0 is how a cancelled dialog answers; FALSE with another
    // code is a failure.
    BOOL result = FALSE;
    DWORD error = ERROR_SUCCESS;
    std::wstring chosen;  // written into the dialog's buffer when result is TRUE
    HWND owner = nullptr;
    int opened = 0;
} fakeDialog;

// The count and the owner are recorded whatever the outcome, so a test can check them after a
// failure too. The name buffer is written only on success.
BOOL WINAPI fakeGetSaveFileName(OPENFILENAMEW* dialog) {
    ++fakeDialog.opened;
    fakeDialog.owner = dialog->hwndOwner;
    if (fakeDialog.result) {
        std::copy(fakeDialog.chosen.begin(), fakeDialog.chosen.end(), dialog->lpstrFile);
        // The copy above moves the characters alone, so the terminator has to be added.
        dialog->lpstrFile[fakeDialog.chosen.size()] = L'\0';
    }
    return fakeDialog.result;
}

// The caller tells a cancel from a failure by this value alone, since the dialog call returns
// FALSE for both.
DWORD WINAPI fakeExtendedError() {
    return fakeDialog.result ? 0 : fakeDialog.error;
}

// Each test sets up `fakeDialog` or `currentPicture` first, then acts on the window and reads what
// the answerer collected.
class MainWindowFailures : public testing::Test {
  protected:
    void SetUp() override {
        initSelectionState();
        win32::saveDialogCalls() = {fakeGetSaveFileName, fakeExtendedError};
        // The fake is a global, so the count, owner and name left by an earlier test are wiped
        // here.
        fakeDialog = {};
    }
    void TearDown() override {
        win32::saveDialogCalls() = {};
        // The handle is tested because the window may not exist by now. SendMessage returns only
        // once WM_CLOSE has been handled, so the picture and selection state are released after
        // that.
        if (HWND main = mainHwnd()) ::SendMessageW(main, WM_CLOSE, 0, 0);
        test_screen::pumpMessages();
        releaseCurrentPicture();
        releaseSelectionState();
    }
};

TEST_F(MainWindowFailures, APictureThatCannotBeShownIsReported) {
    // Sixty-four bytes of 0x5A begin with "ZZ", not the "BM" of a bitmap, so they cannot be
    // decoded. They are in place before the window loads, which is when the failure is expected to
    // show.
    currentPicture.image = ImageBytes::allocate(64);
    std::fill_n(currentPicture.image.data(), currentPicture.image.size(), std::uint8_t{0x5A});
    // Made before the window loads: a message box blocks this thread until something answers it.
    MessageBoxAnswerer answerer;
    loadWindow(MainWindow);
    test_screen::pumpMessages();
    auto answered = answerer.answered();
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0].text, L"无法显示图片\n\n" + win32::systemReason(ERROR_INVALID_DATA));
    EXPECT_EQ(answered[0].caption, L"显示图片");
    EXPECT_EQ(answered[0].owner, mainHwnd());
}

TEST_F(MainWindowFailures, NoPictureSaysNothing) {
    MessageBoxAnswerer answerer;
    loadWindow(MainWindow);
    test_screen::pumpMessages();
    EXPECT_TRUE(answerer.answered().empty());
}

TEST_F(MainWindowFailures, ADialogThatFailsToOpenSaysSoAndACancelSaysNothing) {
    struct Case {
        const char* name;
        DWORD error;
        const wchar_t* message;  // null: none
    };
    // The code in each message is the dialog's error in hexadecimal, padded to four digits: 9
    // becomes 0x0009.
    const Case cases[] = {
        {"cancelled", 0, nullptr},
        {"bad file name", FNERR_INVALIDFILENAME,
         L"无法打开保存对话框\n\n文件名无效。（错误代码 0x3002）"},
        {"no memory", CDERR_MEMALLOCFAILURE,
         L"无法打开保存对话框\n\n内存不足。（错误代码 0x0009）"},
        {"other", CDERR_INITIALIZATION,
         L"无法打开保存对话框\n\n系统的对话框出错。（错误代码 0x0002）"},
    };
    loadWindow(MainWindow);
    test_screen::pumpMessages();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning the whole struct also sets `opened` back to 0, so the check for exactly one
        // opening holds in each round.
        fakeDialog = {FALSE, c.error};
        MessageBoxAnswerer answerer;
        // False comes back for a cancel and a failure alike; only the message box tells them
        // apart.
        EXPECT_FALSE(showFileDialog(保存对话框));
        EXPECT_EQ(fakeDialog.opened, 1);
        auto answered = answerer.answered();
        // A cancel leaves the list empty, so the round ends before `answered[0]` is read.
        if (!c.message) {
            EXPECT_TRUE(answered.empty());
            continue;
        }
        ASSERT_EQ(answered.size(), 1u);
        EXPECT_EQ(answered[0].text, c.message);
        EXPECT_EQ(answered[0].caption, L"保存图片");
        EXPECT_EQ(answered[0].owner, mainHwnd());
    }
}

TEST_F(MainWindowFailures, AnAcceptedDialogGivesItsNameAndWasModalToTheWindow) {
    loadWindow(MainWindow);
    test_screen::pumpMessages();
    fakeDialog = {TRUE, 0, L"C:\\截图\\一.bmp"};
    MessageBoxAnswerer answerer;
    EXPECT_TRUE(showFileDialog(保存对话框));
    EXPECT_EQ(dialogFileName(保存对话框), L"C:\\截图\\一.bmp");
    // A common dialog disables the window it is given as owner while it is open, so the right
    // handle here is what makes it modal to the main window.
    EXPECT_EQ(fakeDialog.owner, mainHwnd());
    EXPECT_TRUE(answerer.answered().empty());
}

}  // namespace
