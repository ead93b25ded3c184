// The main window's label runs past the client area's right edge, so the web
// address must end inside what shows of it, at each DPI, in the label's font.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "main_window/main_window.h"
#include "overlay/selection_state.h"
#include "platform/operations.h"
#include "platform/win32/controls/control.h"
#include "platform/win32/display/dpi_awareness.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/foundation/unique_handles.h"
#include "screen_pixels.h"

namespace {

// The DPI the screen is expected to have; main sets it from the command line before the tests run.
int rigDpi = 0;

class WebAddress : public testing::Test {
  protected:
    void SetUp() override {
        initSelectionState();
        loadWindow(MainWindow);
        main_ = win32::windowHandle(MainWindow);
        ASSERT_NE(main_, nullptr);
        win32::Control* control = win32::findControl(标签1);
        ASSERT_NE(control, nullptr);
        label_ = control->hwnd();
        test_screen::pumpMessages();
    }
    void TearDown() override {
        // Looked up afresh, because SetUp may have failed before the window existed.
        if (HWND main = win32::windowHandle(MainWindow)) ::SendMessageW(main, WM_CLOSE, 0, 0);
        test_screen::pumpMessages();
        releaseCurrentPicture();
        releaseSelectionState();
    }

    HWND main_ = nullptr;
    HWND label_ = nullptr;
};

TEST_F(WebAddress, ShowsWholeInTheVisiblePartOfTheLabel) {
    win32::unique_hdc_window screen(nullptr);
    ASSERT_EQ(::GetDeviceCaps(screen.get(), LOGPIXELSX), rigDpi) << "the rig runs at another DPI";

    // The call writes at most 255 characters and a terminator, and returns the length without it,
    // which resize then trims to.
    std::wstring text(256, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(label_, text.data(), 256)));
    ASSERT_TRUE(text.ends_with(kWebAddress)) << "the label does not end with the web address";

    // The static control draws from its left edge in the font it was given.
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(label_, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    // A window DC starts with a default font, so the label's own is selected for measuring and the
    // previous one put back before the DC is released.
    win32::unique_hdc_window dc(label_);
    ASSERT_NE(dc.get(), nullptr);
    HGDIOBJ previous = ::SelectObject(dc.get(), font);
    ASSERT_NE(previous, nullptr);
    SIZE extent{};
    BOOL measured =
        ::GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &extent);
    ::SelectObject(dc.get(), previous);
    ASSERT_TRUE(measured);

    // Brought from screen into the main window's client coordinates so the two rectangles can be
    // intersected. If the label ran from 300 to 500 in a client area 450 wide, 150 would be
    // visible and the text could be at most that wide.
    RECT label{};
    ASSERT_TRUE(::GetWindowRect(label_, &label));
    ::MapWindowPoints(HWND_DESKTOP, main_, reinterpret_cast<POINT*>(&label), 2);
    RECT client{};
    ASSERT_TRUE(::GetClientRect(main_, &client));
    RECT visible{};
    // Returns zero when nothing overlaps, so a label wholly outside the client area fails here.
    ASSERT_TRUE(::IntersectRect(&visible, &label, &client));

    EXPECT_LE(extent.cx, visible.right - visible.left)
        << "at " << rigDpi << " dpi the label shows " << visible.right - visible.left << " of "
        << label.right - label.left << " pixels";
    EXPECT_LE(extent.cy, visible.bottom - visible.top);
    std::printf("at %d dpi: text %ld x %ld, visible %ld x %ld of %ld x %ld\n", rigDpi, extent.cx,
                extent.cy, visible.right - visible.left, visible.bottom - visible.top,
                label.right - label.left, label.bottom - label.top);
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before any window or DC is created, because awareness decides the DPI and coordinates
    // they report.
    win32::becomeDpiAware();
    testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already removed its own flags, so just the DPI should remain. atoi gives
    // 0 for text that is no number, which is refused like a missing argument.
    if (argc != 2 || (rigDpi = std::atoi(argv[1])) <= 0) {
        std::fprintf(stderr, "usage: web_address_test RIG_DPI\n");
        return 2;
    }
    return RUN_ALL_TESTS();
}
