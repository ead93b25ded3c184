// When GDI+ cannot start, the editor's drawing says so instead of drawing
// nothing: the editor then refuses to open with a message, and the rest of the
// program (capture, copy, save) works as before.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/bmp_encoder.h"
#include "main_window/main_window.h"
#include "message_box_answerer.h"
#include "overlay/overlay_window.h"
#include "overlay/selection_state.h"
#include "platform/operations.h"
#include "platform/win32/controls/canvas_control.h"
#include "platform/win32/controls/file_dialog_control.h"
#include "platform/win32/drawing/gdiplus_session.h"
#include "platform/win32/foundation/open_windows.h"
#include "screen_pixels.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using test_screen::bytesOf;
using test_screen::pumpMessages;

// countEditor compares the whole title, so this text must change together with the editor's; a
// stale one would make editorWindows() return 0 even with an editor open.
constexpr wchar_t kEditorTitle[] = L"编辑图片 - 琥柚星截图软件工具V1.0";

HWND hwndOf(const WindowForm& form) {
    return win32::windowHandle(form);
}

// EnumWindows visits the top-level windows of every program, so the process id is checked too;
// `count` carries the address of editorWindows()'s local counter.
BOOL CALLBACK countEditor(HWND window, LPARAM count) {
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    wchar_t title[64] = {};
    ::GetWindowTextW(window, title, 64);
    if (process == ::GetCurrentProcessId() && std::wstring(title) == kEditorTitle)
        ++*reinterpret_cast<int*>(count);
    // TRUE keeps the enumeration going past a match, so two editors would count as 2.
    return TRUE;
}

int editorWindows() {
    int count = 0;
    ::EnumWindows(countEditor, reinterpret_cast<LPARAM>(&count));
    return count;
}

// The overlay is dragged over as the pointer would; the release captures.
void captureWithOverlay(const RECT& area) {
    startCapture();
    win32::CanvasControl* canvas = win32::findControlAs<win32::CanvasControl>(画板1);
    ASSERT_NE(canvas, nullptr);
    pumpMessages();
    // The drag runs from the bottom-right corner to the top-left: for {40, 30, 240, 180} it starts
    // at 240, 180 and ends at 40, 30, and the picture must still match the area.
    test_screen::dragOnCanvas(canvas->hwnd(), {area.right, area.bottom}, {area.left, area.top});
    pumpMessages();
    ASSERT_EQ(hwndOf(OverlayWindow), nullptr) << "the release closes the overlay";
    ASSERT_NE(hwndOf(MainWindow), nullptr);
}

// The dialog callback has no parameter for the test's data, so the path travels through this
// variable, set before the save begins.
std::wstring savedPath;

BOOL WINAPI acceptSavedPath(OPENFILENAMEW* dialog) {
    std::copy(savedPath.begin(), savedPath.end(), dialog->lpstrFile);
    // std::copy brings only the characters, and the path is read back as a null-terminated string.
    dialog->lpstrFile[savedPath.size()] = L'\0';
    return TRUE;
}

DWORD WINAPI noDialogError() {
    return 0;
}

// GDI+ refusing to start, as it does without its library's resources.
int startupCalls = 0;
Gdiplus::Status WINAPI failingStartup(ULONG_PTR* token, const Gdiplus::GdiplusStartupInput*,
                                      Gdiplus::GdiplusStartupOutput*) {
    // Counted so that a test can tell a kept failure from a second attempt.
    ++startupCalls;
    *token = 0;
    return Gdiplus::Win32Error;
}

void failGdiplusStartup() {
    // The call is replaced through the returned reference, which must happen before
    // drawingAvailable() is first asked, as the outcome of the start is kept.
    win32::gdiplusStartupCall() = failingStartup;
}

Bytes fileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened yields no bytes, so a save that wrote nothing fails the
    // comparison.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(DrawingUnavailable, NoDrawingAndNoFlattenedPicture) {
    failGdiplusStartup();
    EXPECT_FALSE(drawingAvailable());
    EXPECT_FALSE(drawingAvailable());
    EXPECT_EQ(startupCalls, 1) << "the start is tried once, its failure kept";
    Rgb grid[1] = {};
    ImageBytes picture = encodeBmp24(1, 1, grid);
    EXPECT_TRUE(flattenMarks(picture, {}).empty());
}

// A double-click on the picture, as a user opens the editor, is told in a box
// owned by the main window; captures, copies and saves still work after it.
TEST(DrawingUnavailable, TheEditorSaysItCannotOpenAndTheRestOfTheProgramWorks) {
    failGdiplusStartup();
    ASSERT_FALSE(drawingAvailable());
    initSelectionState();
    test_screen::MessageBoxAnswerer answerer;
    const RECT first{40, 30, 240, 180};
    // Read before the overlay and the main window appear, as either could cover the area.
    const Bytes beneath = test_screen::expectedBmp(first);
    captureWithOverlay(first);
    EXPECT_EQ(bytesOf(currentPicture.image), beneath);

    HWND main = hwndOf(MainWindow);
    HWND picture = ::FindWindowExW(main, nullptr, L"HuyouxingPictureBox", nullptr);
    ASSERT_NE(picture, nullptr);
    ::SendMessageW(picture, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 20));
    pumpMessages();
    auto answered = answerer.answered();
    // Stops the test here when no box came, since answered[0] is read next.
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0].text, L"无法打开编辑器：系统的绘图组件 GDI+ 无法启动。");
    EXPECT_EQ(answered[0].owner, main);
    EXPECT_EQ(editorWindows(), 0);

    EXPECT_TRUE(copyImage(MainWindow, currentPicture.image));
    Bytes dib = test_screen::clipboardBytes(CF_DIB);
    // CF_DIB has no 14-byte BITMAPFILEHEADER, so the BMP is compared from byte 14 on. The
    // clipboard's memory block may be larger than asked for, hence "at least" and the comparison
    // of only the leading bytes.
    ASSERT_GE(dib.size(), beneath.size() - 14);
    EXPECT_EQ(Bytes(dib.begin(), dib.begin() + (beneath.size() - 14)),
              Bytes(beneath.begin() + 14, beneath.end()));

    const std::filesystem::path saved =
        std::filesystem::temp_directory_path() / L"without-gdiplus.bmp";
    // A file left by an earlier run could otherwise pass for this save.
    std::filesystem::remove(saved);
    savedPath = saved.wstring();
    win32::saveDialogCalls() = {acceptSavedPath, noDialogError};
    onSaveImageSelected();
    win32::saveDialogCalls() = {};
    EXPECT_EQ(fileBytes(saved), beneath);
    std::filesystem::remove(saved);

    // The next capture replaces the picture as usual.
    ::SendMessageW(main, WM_CLOSE, 0, 0);
    pumpMessages();
    const RECT second{300, 200, 420, 290};
    // Read only after the main window has closed and its messages are handled, so that the window
    // is not among the expected pixels.
    const Bytes beneathSecond = test_screen::expectedBmp(second);
    captureWithOverlay(second);
    EXPECT_EQ(bytesOf(currentPicture.image), beneathSecond);
    // The count still includes the editor's refusal, so 1 means that copying, saving and the
    // second capture opened no box.
    EXPECT_EQ(answerer.answered().size(), 1u) << "nothing else said";

    ::SendMessageW(hwndOf(MainWindow), WM_CLOSE, 0, 0);
    pumpMessages();
    releaseCurrentPicture();
    releaseSelectionState();
}

}  // namespace
