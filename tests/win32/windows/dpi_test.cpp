// The DPI the runtime builds windows at: every fallback of the lookup reads the
// screen's DPI, the font fallback matches the DPI-aware call, and a window told
// of another DPI takes the suggested rectangle and lays its controls and label
// font out again from the form.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "main_window/main_window.h"
#include "overlay/overlay_window.h"
#include "overlay/selection_state.h"
#include "platform/operations.h"
#include "platform/win32/controls/control.h"
#include "platform/win32/display/dpi.h"
#include "platform/win32/display/dpi_awareness.h"
#include "platform/win32/display/message_font.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/foundation/system_functions.h"
#include "platform/win32/foundation/unique_handles.h"
#include "screen_pixels.h"

namespace {

using win32::DpiSource;

// Horizontal DPI of the screen's device context, the value the tests expect. GetDeviceCaps is
// called directly, so hiding functions from the lookup leaves it alone.
int screenDpi() {
    win32::unique_hdc_window screen(nullptr);
    return ::GetDeviceCaps(screen.get(), LOGPIXELSX);
}

HWND hwndOf(const WindowForm& form) {
    return win32::windowHandle(form);
}

// Null when no control is found for the form, so a check on the handle fails instead of a null
// pointer being followed.
HWND hwndOf(const ControlForm& form) {
    win32::Control* control = win32::findControl(form);
    return control ? control->hwnd() : nullptr;
}

RECT outerRect(HWND window) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return rect;
}

// A child's bounds in its parent's client pixels, as left, top, width, height.
Bounds childBounds(HWND child) {
    // The rectangle is mapped as two points, its corners, which moves it without changing its
    // size. With the parent's client origin at 100,80, a child at 110,95 to 210,125 on screen
    // becomes 10,15 with width 100 and height 30.
    RECT rect = outerRect(child);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// Bounds as a tuple, which the test macros compare and print.
auto asTuple(const Bounds& b) {
    return std::tuple{b.left, b.top, b.width, b.height};
}

// Copies the font's description out, so the result stays valid after the font is deleted. It is
// all zeros if GetObjectW fails.
LOGFONTW fontOf(HFONT font) {
    LOGFONTW logFont{};
    ::GetObjectW(font, sizeof(logFont), &logFont);
    return logFont;
}

// WM_GETFONT lends the handle the label is using. It is only read here and must not be deleted.
LOGFONTW labelFont() {
    return fontOf(reinterpret_cast<HFONT>(::SendMessageW(hwndOf(标签1), WM_GETFONT, 0, 0)));
}

// A user32 function of a later Windows, found past any hiding of the lookup.
template <typename Function>
Function* user32Function(const char* name) {
    // The step through void* keeps compilers from warning about a cast between unlike function
    // types.
    FARPROC address = win32::findSystemFunction(win32::SystemLibrary::user32, name);
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(address));
}

// What the system itself says its message font is at `dpi`.
LOGFONTW systemMessageFont(int dpi) {
    NONCLIENTMETRICSW metrics{};
    // The call checks the structure's size, so this must be set first.
    metrics.cbSize = sizeof(metrics);
    auto forDpi =
        user32Function<win32::SystemParametersInfoForDpiFunction>("SystemParametersInfoForDpi");
    // An EXPECT, because ASSERT cannot be used in a function that returns a value. If the call is
    // absent or fails, the test is marked failed and goes on with a zeroed font.
    EXPECT_TRUE(forDpi && forDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0,
                                 static_cast<UINT>(dpi)));
    return metrics.lfMessageFont;
}

// The form's bounds at `dpi`, rounded to the nearest pixel.
Bounds formBoundsAt(const Bounds& form, int dpi) {
    // Form bounds are in pixels at 96 DPI. MulDiv rounds where integer division would cut off: 15
    // at 120 DPI is 18.75, which gives 19 and not 18.
    return {::MulDiv(form.left, dpi, 96), ::MulDiv(form.top, dpi, 96),
            ::MulDiv(form.width, dpi, 96), ::MulDiv(form.height, dpi, 96)};
}

class WindowDpi : public testing::Test {
  protected:
    void SetUp() override {
        // Comes before the window is made, since Windows reports 96 DPI to an unaware process
        // whatever the screen has.
        win32::becomeDpiAware();
        initSelectionState();
        loadWindow(MainWindow);
        main_ = hwndOf(MainWindow);
        // A failure here skips the test body but not TearDown, which therefore checks its handles.
        ASSERT_NE(main_, nullptr);
        test_screen::pumpMessages();
    }
    void TearDown() override {
        // Hiding outlasts the test object, so it is undone before the windows close and before
        // another test starts.
        win32::showSystemFunctions();
        test_screen::pumpMessages();
        // Both windows are looked up again by form, because a capture can close the main window
        // and leave main_ stale.
        if (HWND overlay = hwndOf(OverlayWindow)) ::SendMessageW(overlay, WM_CLOSE, 0, 0);
        if (HWND main = hwndOf(MainWindow)) ::SendMessageW(main, WM_CLOSE, 0, 0);
        test_screen::pumpMessages();
        releaseCurrentPicture();
        releaseSelectionState();
    }

    HWND main_ = nullptr;
};

struct FallbackCase {
    const char* name;
    std::vector<const char*> hidden;
    DpiSource source;
};

TEST_F(WindowDpi, EveryFallbackReadsTheScreensDpi) {
    // The order tried is window, monitor, screen. The last case hides only the second choice,
    // which must change nothing because the first still answers.
    const FallbackCase cases[] = {
        {"all there", {}, DpiSource::window},
        {"no GetDpiForWindow (8.1)", {"GetDpiForWindow"}, DpiSource::monitor},
        {"neither (7, 8)", {"GetDpiForWindow", "GetDpiForMonitor"}, DpiSource::screen},
        {"no GetDpiForMonitor only", {"GetDpiForMonitor"}, DpiSource::window},
    };
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the hidden names would pile up: the last case would still lack
        // GetDpiForWindow and report the screen as its source.
        win32::showSystemFunctions();
        for (const char* name : c.hidden) win32::hideSystemFunction(name);
        win32::DpiReading reading = win32::readWindowDpi(main_);
        // The source is checked as well as the number, since all the routes should give the same
        // DPI and the number alone would not show which was taken.
        EXPECT_EQ(reading.source, c.source);
        EXPECT_EQ(reading.dpi, screenDpi());
    }
    win32::showSystemFunctions();
    win32::hideSystemFunction("GetDpiForSystem");
    EXPECT_EQ(win32::systemDpi(), screenDpi()) << "without GetDpiForSystem";
}

TEST_F(WindowDpi, FontFallbackScalesTheSystemFontAsTheDpiAwareCallDoes) {
    for (int dpi : {96, 120, 144, 192}) {
        SCOPED_TRACE(dpi);
        win32::showSystemFunctions();
        LOGFONTW system = systemMessageFont(dpi);
        win32::unique_hfont forDpi = win32::guiFontAt(dpi);
        win32::hideSystemFunction("SystemParametersInfoForDpi");
        win32::unique_hfont fallback = win32::guiFontAt(dpi);
        ASSERT_TRUE(forDpi && fallback);
        for (const LOGFONTW& font : {fontOf(forDpi.get()), fontOf(fallback.get())}) {
            EXPECT_STREQ(font.lfFaceName, system.lfFaceName);
            // One pixel of slack allows for rounding when the fallback scales a height. The
            // DPI-aware call gets none, as checked below.
            EXPECT_NEAR(font.lfHeight, system.lfHeight, 1);
        }
        EXPECT_EQ(fontOf(forDpi.get()).lfHeight, system.lfHeight);
    }
}

// Fakes of the two newer awareness calls: what they were asked, and what they answer.
struct AwarenessFakes {
    // In call order and compared whole, so a missing, extra or misplaced call fails the case. The
    // record is global because the faked signatures have no room for a pointer to it.
    std::vector<std::string> calls;
    BOOL contextResult = TRUE;
    DWORD contextError = ERROR_SUCCESS;
    HRESULT awarenessResult = S_OK;
} fakes;

BOOL WINAPI fakeSetProcessDpiAwarenessContext(win32::DpiAwarenessContext context) {
    // Recorded before the error is set, since the allocation in push_back could overwrite the last
    // error that the caller reads.
    fakes.calls.push_back(context == win32::perMonitorAwareV2Context() ? "context v2"
                                                                       : "context other");
    ::SetLastError(fakes.contextError);
    return fakes.contextResult;
}

HRESULT WINAPI fakeSetProcessDpiAwareness(win32::ProcessDpiAwareness awareness) {
    fakes.calls.push_back(awareness == win32::ProcessDpiAwareness::perMonitorAware ? "per monitor"
                                                                                   : "other");
    return fakes.awarenessResult;
}

struct AwarenessCase {
    const char* name;
    // When false the call is hidden, and the result and error given for it go unused.
    bool hasContextCall;
    BOOL contextResult;
    DWORD contextError;
    bool hasAwarenessCall;
    HRESULT awarenessResult;
    std::vector<std::string> calls;
};

// The newest call the system offers is made; "access denied" means the
// awareness is set already and ends the search; a system with the newest call
// but not version 2 of per-monitor awareness (Wine 8) is asked the next one.
TEST_F(WindowDpi, AwarenessAsksTheNewestCallTheSystemOffers) {
    const AwarenessCase cases[] = {
        {"10 1703 and later", true, TRUE, ERROR_SUCCESS, true, S_OK, {"context v2"}},
        {"set by the manifest", true, FALSE, ERROR_ACCESS_DENIED, true, S_OK, {"context v2"}},
        {"no version 2",
         true,
         FALSE,
         ERROR_INVALID_PARAMETER,
         true,
         S_OK,
         {"context v2", "per monitor"}},
        {"8.1 to 10 1607", false, TRUE, ERROR_SUCCESS, true, S_OK, {"per monitor"}},
        {"7 and 8", false, TRUE, ERROR_SUCCESS, false, S_OK, {}},
    };
    for (const AwarenessCase& c : cases) {
        SCOPED_TRACE(c.name);
        win32::showSystemFunctions();
        // Replaces the whole record, which also empties the calls left by the previous case.
        fakes = {{}, c.contextResult, c.contextError, c.awarenessResult};
        if (c.hasContextCall)
            win32::replaceSystemFunction(
                "SetProcessDpiAwarenessContext",
                reinterpret_cast<FARPROC>(fakeSetProcessDpiAwarenessContext));
        else
            win32::hideSystemFunction("SetProcessDpiAwarenessContext");
        if (c.hasAwarenessCall)
            win32::replaceSystemFunction("SetProcessDpiAwareness",
                                         reinterpret_cast<FARPROC>(fakeSetProcessDpiAwareness));
        else
            win32::hideSystemFunction("SetProcessDpiAwareness");
        win32::becomeDpiAware();
        EXPECT_EQ(fakes.calls, c.calls);
        // The fakes set nothing, so this reads the awareness that SetUp's real call established.
        EXPECT_TRUE(::IsProcessDPIAware());
    }
}

struct DpiChange {
    int dpi;
    RECT suggested;
};

TEST_F(WindowDpi, DpiChangeTakesTheSuggestedRectangleAndLaysOutFromTheForm) {
    const int start = screenDpi();
    // One window goes through all four in turn, so scaling from the previous layout would drift.
    // From 96 DPI, a form value of 17 is 26 at 144; scaling that to 120 gives 22, while the form
    // gives 21. The second rectangle keeps the first one's size, so no size message arrives and
    // the layout has to follow from the DPI change itself.
    const DpiChange changes[] = {
        {start * 2, {40, 30, 40 + 760, 30 + 500}},
        {start * 3 / 2, {60, 50, 60 + 760, 50 + 500}},  // moved, not resized
        {start * 5 / 4, {10, 20, 10 + 475, 20 + 313}},
        {start, {100, 90, 100 + 380, 90 + 250}},
    };
    for (const DpiChange& change : changes) {
        SCOPED_TRACE(change.dpi);
        ::SendMessageW(main_, WM_DPICHANGED, MAKEWPARAM(change.dpi, change.dpi),
                       reinterpret_cast<LPARAM>(&change.suggested));
        // SendMessageW returns only after the window has handled the message, so the result can be
        // read without pumping.
        RECT outer = outerRect(main_);
        EXPECT_TRUE(::EqualRect(&outer, &change.suggested));

        EXPECT_EQ(asTuple(childBounds(hwndOf(标签1))),
                  asTuple(formBoundsAt(标签1.bounds, change.dpi)));
        LOGFONTW font = labelFont(), system = systemMessageFont(change.dpi);
        EXPECT_EQ(font.lfHeight, system.lfHeight);
        EXPECT_STREQ(font.lfFaceName, system.lfFaceName);

        // The size-changed handler has laid the box over the client area again.
        Bounds box{0, 0, outer.right - outer.left, outer.bottom - outer.top};
        // The box is compared with the window's outer size, which holds only while the window has
        // no frame around its client area.
        EXPECT_EQ(asTuple(childBounds(hwndOf(图片框1))), asTuple(box));
    }
}

TEST_F(WindowDpi, OverlayKeepsCoveringTheScreenOnADpiChange) {
    startCapture();
    test_screen::pumpMessages();
    HWND overlay = hwndOf(OverlayWindow);
    ASSERT_NE(overlay, nullptr);
    const int w = screenWidth(), h = screenHeight();
    // Half the screen, so an overlay that took the suggestion would be plainly too small.
    RECT suggested{0, 0, w / 2, h / 2};
    ::SendMessageW(overlay, WM_DPICHANGED, MAKEWPARAM(screenDpi() * 2, screenDpi() * 2),
                   reinterpret_cast<LPARAM>(&suggested));
    RECT outer = outerRect(overlay), screen{0, 0, w, h};
    EXPECT_TRUE(::EqualRect(&outer, &screen));
    // The canvas must also keep the screen's size in pixels, not doubled along with the DPI.
    EXPECT_EQ(asTuple(childBounds(hwndOf(画板1))), std::tuple(0, 0, w, h));
}

}  // namespace
