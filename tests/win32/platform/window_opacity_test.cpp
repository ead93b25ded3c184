// A translucent window keeps the extended styles it was made with (a top-level
// window shows in the taskbar) and takes the level asked for, or opaque for
// one out of range.

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/operations.h"
#include "platform/win32/capture/translucent_window.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/windowing/top_level_window.h"

namespace {

constexpr WindowForm kForm{.title = L"translucent", .designedBounds = {0, 0, 240, 160}};

struct OpacityCase {
    int level;
    BYTE alpha;
};

TEST(WindowOpacity, AddsTheLayeredStyleAndSetsTheLevel) {
    const OpacityCase cases[] = {{50, 50}, {0, 0}, {255, 255}, {-1, 255}, {256, 255}};
    for (const OpacityCase& c : cases) {
        SCOPED_TRACE(c.level);
        ASSERT_TRUE(loadWindow(kForm));
        HWND hwnd = win32::windowHandle(kForm);
        const LONG_PTR before = ::GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
        ASSERT_TRUE(before & WS_EX_APPWINDOW);

        EXPECT_TRUE(win32::setWindowOpacity(hwnd, c.level));
        EXPECT_EQ(::GetWindowLongPtrW(hwnd, GWL_EXSTYLE), before | WS_EX_LAYERED);
        BYTE alpha = 0;
        DWORD flags = 0;
        ASSERT_TRUE(::GetLayeredWindowAttributes(hwnd, nullptr, &alpha, &flags));
        EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));
        EXPECT_EQ(alpha, c.alpha);

        while (!win32::runtime().openWindows.empty())
            win32::runtime().openWindows.back()->destroyNow(false);
        win32::releaseFinishedWindows();
    }
}

}  // namespace
