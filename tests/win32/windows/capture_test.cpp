// The screen capture under the test rig's desktop: its bytes are exactly the
// encoder's BMP of the screen's pixels, clamped to the primary display, with
// the overlay left out; a capture that fails says why and keeps the previous
// picture; the overlay hands its capture once to the window it replaced.
// What the copy needs is waited for, another program is not.

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "image/bmp_encoder.h"
#include "main_window/main_window.h"
#include "message_box_answerer.h"
#include "overlay/overlay_window.h"
#include "overlay/selection_state.h"
#include "platform/operations.h"
#include "platform/win32/capture/repaint_beneath.h"
#include "platform/win32/controls/canvas_control.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/foundation/unique_handles.h"
#include "screen_pixels.h"

namespace {

using test_screen::bytesOf;
using test_screen::expectedBmp;
using test_screen::pumpMessages;

struct ClampCase {
    const char* name;
    Rect requested;  // in units of the screen size, see below
    RECT expected;   // empty when no image is expected
};

TEST(CaptureScreenRegion, ClampsToThePrimaryDisplayAndEncodesItsPixels) {
    test_screen::MessageBoxAnswerer answerer;
    const int w = screenWidth(), h = screenHeight();
    const ClampCase cases[] = {
        {"inside", {10, 20, 110, 95}, {10, 20, 110, 95}},
        {"one pixel", {5, 7, 6, 8}, {5, 7, 6, 8}},
        {"widths with every padding", {3, 3, 8, 6}, {3, 3, 8, 6}},
        {"past the right and bottom edges",
         {w - 40, h - 30, w + 500, h + 700},
         {w - 40, h - 30, w, h}},
        {"negative left and top", {-50, -60, 30, 40}, {0, 0, 30, 40}},
        {"whole screen", {0, 0, w, h}, {0, 0, w, h}},
        {"right not after left", {50, 10, 50, 90}, {}},
        {"bottom above top", {10, 90, 60, 20}, {}},
        {"outside to the left", {-90, 10, -10, 50}, {}},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.name);
        ImageBytes image = captureScreenRegion(c.requested);
        if (::IsRectEmpty(&c.expected)) {
            EXPECT_TRUE(image.empty());
        } else {
            EXPECT_EQ(bytesOf(image), expectedBmp(c.expected));
        }
    }
    EXPECT_TRUE(answerer.answered().empty());
}

class OverlayCapture : public testing::Test {
  protected:
    void SetUp() override {
        initSelectionState();
        // Nothing of the program is on screen yet.
        beneath_ = expectedBmp({40, 30, 300, 200});
        startCapture();
        canvas_ = win32::findControlAs<win32::CanvasControl>(画板1);
        ASSERT_NE(canvas_, nullptr);
        pumpMessages();
    }
    void TearDown() override {
        pumpMessages();
        if (HWND main = win32::windowHandle(MainWindow)) ::SendMessageW(main, WM_CLOSE, 0, 0);
        if (HWND overlay = win32::windowHandle(OverlayWindow))
            ::SendMessageW(overlay, WM_CLOSE, 0, 0);
        releaseCurrentPicture();
        releaseSelectionState();
    }
    void drag(POINT from, POINT to) { test_screen::dragOnCanvas(canvas_->hwnd(), from, to); }

    std::vector<std::uint8_t> beneath_;
    win32::CanvasControl* canvas_ = nullptr;
    // A failure's message would otherwise wait for a user.
    test_screen::MessageBoxAnswerer answerer_;
};

// The overlay is on screen, opaque here, with the crosshair and selection
// drawn; the image holds only what lies beneath it.
TEST_F(OverlayCapture, ReleaseCapturesTheDesktopBeneathTheOverlay) {
    drag({300, 200}, {40, 30});  // up and to the left
    pumpMessages();
    EXPECT_EQ(win32::windowHandle(OverlayWindow), nullptr) << "the release closes the overlay";
    EXPECT_NE(win32::windowHandle(MainWindow), nullptr) << "and brings back the main window";
    EXPECT_EQ(bytesOf(currentPicture.image), beneath_);
    EXPECT_TRUE(answerer_.answered().empty());
}

// The picture's window is up, above the overlay and active, before the
// overlay goes: the wait for what the overlay covered to be repainted comes
// after the picture is on screen, not before it.
TEST_F(OverlayCapture, ThePicturesWindowShowsBeforeTheOverlayGoes) {
    HWND overlay = win32::windowHandle(OverlayWindow);
    drag({40, 30}, {300, 200});
    HWND main = win32::windowHandle(MainWindow);
    ASSERT_NE(main, nullptr) << "the main window is back as the release is handled";
    EXPECT_TRUE(::IsWindowVisible(main));
    EXPECT_TRUE(::IsWindowVisible(overlay)) << "while the overlay is still there";
    EXPECT_EQ(::GetActiveWindow(), main);
    bool overlayBeneath = false;
    for (HWND w = ::GetWindow(main, GW_HWNDNEXT); w && !overlayBeneath;
         w = ::GetWindow(w, GW_HWNDNEXT))
        overlayBeneath = w == overlay;
    EXPECT_TRUE(overlayBeneath);
    pumpMessages();
    EXPECT_EQ(win32::windowHandle(OverlayWindow), nullptr);
    EXPECT_EQ(win32::windowHandle(MainWindow), main) << "the same main window stays";
    EXPECT_EQ(bytesOf(currentPicture.image), beneath_);
}

TEST_F(OverlayCapture, AFailedCaptureSaysWhyAndKeepsThePreviousPicture) {
    currentPicture.image = captureScreenRegion({0, 0, 20, 20});
    ASSERT_FALSE(currentPicture.image.empty());
    const std::vector<std::uint8_t> previous = bytesOf(currentPicture.image);
    HWND overlay = win32::windowHandle(OverlayWindow);
    ImageBytes::allocationFailureForTesting() = true;
    drag({100, 100}, {180, 160});
    ImageBytes::allocationFailureForTesting() = false;
    pumpMessages();
    std::vector<test_screen::MessageBoxAnswerer::Answered> answered = answerer_.answered();
    EXPECT_EQ(bytesOf(currentPicture.image), previous);
    ASSERT_EQ(answered.size(), 1u);
    const std::wstring heading = L"截图失败\n\n";
    EXPECT_EQ(answered[0].text.rfind(heading, 0), 0u);
    EXPECT_GT(answered[0].text.size(), heading.size() + 12) << "with the step and the reason";
    EXPECT_EQ(answered[0].owner, overlay);
    EXPECT_EQ(win32::windowHandle(OverlayWindow), nullptr);
    EXPECT_NE(win32::windowHandle(MainWindow), nullptr);
}

// What the window the overlay replaced was handed, and where it ran.
struct HandedCapture {
    WindowId ranIn;
    std::vector<std::uint8_t> bytes;
    bool overlayStillShown = false;
};
std::vector<HandedCapture> handed;

void receiveCapture(Picture captured) {
    HWND overlay = win32::windowHandle(OverlayWindow);
    handed.push_back(
        {eventWindow(), bytesOf(captured.image), overlay && ::IsWindowVisible(overlay)});
}

// The release hands its capture once, to the window the overlay replaced, as
// that window's handler, while the overlay still covers the screen; an
// overlay closed without one hands nothing and brings that window back too.
TEST(OverlayHandOver, TheReleaseHandsItsCaptureOnceToTheWindowItReplaced) {
    for (bool released : {true, false}) {
        SCOPED_TRACE(released ? "released" : "closed, as Esc does");
        handed.clear();
        initSelectionState();
        // Nothing of the program is on screen yet.
        const std::vector<std::uint8_t> beneath = expectedBmp({40, 30, 300, 200});
        WindowId main = loadWindow(MainWindow);
        pumpMessages();
        openOverlay(MainWindow, receiveCapture);
        pumpMessages();
        EXPECT_FALSE(win32::windowIsOpen(main)) << "the overlay takes the main window's place";
        HWND overlay = win32::windowHandle(OverlayWindow);
        ASSERT_NE(overlay, nullptr);
        if (released)
            test_screen::dragOnCanvas(win32::findControl(画板1)->hwnd(), {40, 30}, {300, 200});
        else
            ::SendMessageW(overlay, WM_CLOSE, 0, 0);
        pumpMessages();
        win32::OpenWindow* back = win32::findWindow(MainWindow);
        ASSERT_NE(back, nullptr) << "the main window is back";
        EXPECT_EQ(win32::windowHandle(OverlayWindow), nullptr);
        if (released) {
            ASSERT_EQ(handed.size(), 1u);
            EXPECT_EQ(handed[0].ranIn, back->id());
            EXPECT_EQ(handed[0].bytes, beneath);
            EXPECT_TRUE(handed[0].overlayStillShown);
        } else {
            EXPECT_TRUE(handed.empty());
        }
        ::SendMessageW(back->hwnd(), WM_CLOSE, 0, 0);
        pumpMessages();
        releaseCurrentPicture();
        releaseSelectionState();
    }
}

// A window of another thread that paints itself once and then stops answering
// until it is let go.
class HungWindow {
  public:
    explicit HungWindow(const RECT& bounds) : bounds_(bounds) {
        thread_ = std::thread([this] { run(); });
        ::WaitForSingleObject(painted_.get(), 10000);
    }
    ~HungWindow() {
        ::SetEvent(letGo_.get());
        thread_.join();
    }
    const RECT& bounds() const { return bounds_; }
    HWND hwnd() const { return hwnd_; }

  private:
    void run() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = ::DefWindowProcW;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
        windowClass.lpszClassName = L"CaptureTestHungWindow";
        ::RegisterClassW(&windowClass);
        HWND hwnd = hwnd_ = ::CreateWindowExW(
            WS_EX_TOOLWINDOW, windowClass.lpszClassName, L"", WS_POPUP | WS_VISIBLE, bounds_.left,
            bounds_.top, bounds_.right - bounds_.left, bounds_.bottom - bounds_.top, nullptr,
            nullptr, windowClass.hInstance, nullptr);
        ::UpdateWindow(hwnd);
        pumpMessages();
        ::SetEvent(painted_.get());
        // From here on nothing is answered.
        ::WaitForSingleObject(letGo_.get(), INFINITE);
        ::DestroyWindow(hwnd);
        pumpMessages();
    }

    RECT bounds_;
    HWND hwnd_ = nullptr;
    win32::unique_event painted_{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    win32::unique_event letGo_{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::thread thread_;
};

// The pixels of a capture that differ from `expected` outside `skip`.
int differencesOutside(const ImageBytes& image, const std::vector<std::uint8_t>& expected,
                       int width, int height, const RECT& skip) {
    if (image.size() != expected.size()) return -1;
    std::size_t stride = bmpRowStride(width);
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            POINT at{x, y};
            if (::PtInRect(&skip, at)) continue;
            std::size_t i = kBmpHeaderSize + (height - 1 - y) * stride + 3 * x;
            if (std::memcmp(image.data() + i, expected.data() + i, 3) != 0) ++differing;
        }
    return differing;
}

// A program that hangs under the overlay must not hold the capture: it comes
// back within the repaint's deadline, exact everywhere but on that window.
TEST(CaptureScreenRegion, AWindowThatStopsAnsweringCannotHoldTheCapture) {
    const int w = screenWidth(), h = screenHeight();
    const RECT all{0, 0, w, h};
    HungWindow hung({w / 4, h / 4, w / 2, h / 2});
    test_screen::MessageBoxAnswerer answerer;
    auto readStart = std::chrono::steady_clock::now();
    std::vector<std::uint8_t> beneath = expectedBmp(all);
    auto bareRead = std::chrono::steady_clock::now() - readStart;

    initSelectionState();
    startCapture();
    pumpMessages();
    auto start = std::chrono::steady_clock::now();
    ImageBytes image = captureScreenRegion({0, 0, w, h});
    auto elapsed = std::chrono::steady_clock::now() - start;
    if (HWND overlay = win32::windowHandle(OverlayWindow)) ::SendMessageW(overlay, WM_CLOSE, 0, 0);
    pumpMessages();
    if (HWND main = win32::windowHandle(MainWindow)) ::SendMessageW(main, WM_CLOSE, 0, 0);
    releaseCurrentPicture();
    releaseSelectionState();

    using std::chrono::milliseconds;
    // The deadline, the copy itself twice over and some room for a loaded machine.
    auto allowed = milliseconds(win32::kRepaintDeadlineMs + 100) + 2 * bareRead;
    EXPECT_LT(elapsed, allowed) << std::chrono::duration_cast<milliseconds>(elapsed).count()
                                << " ms";
    EXPECT_EQ(differencesOutside(image, beneath, w, h, hung.bounds()), 0);
    EXPECT_TRUE(answerer.answered().empty());
}

// A window of another thread standing for the desktop: each WM_PAINT takes
// `paintMs` before it is answered.
class SlowDesktop {
  public:
    explicit SlowDesktop(DWORD paintMs) : paintMs_(paintMs) {
        thread_ = std::thread([this] { run(); });
        ::WaitForSingleObject(made_.get(), 10000);
    }
    ~SlowDesktop() {
        ::PostMessageW(hwnd_, WM_CLOSE, 0, 0);
        thread_.join();
    }
    HWND hwnd() const { return hwnd_; }
    int paints() const { return paints_; }

  private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<SlowDesktop*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (message == WM_PAINT && self) {
            ::Sleep(self->paintMs_);
            PAINTSTRUCT paint;
            ::BeginPaint(hwnd, &paint);
            ::EndPaint(hwnd, &paint);
            ++self->paints_;
            return 0;
        }
        if (message == WM_DESTROY) ::PostQuitMessage(0);
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    void run() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"CaptureTestSlowDesktop";
        ::RegisterClassW(&windowClass);
        hwnd_ = ::CreateWindowExW(WS_EX_TOOLWINDOW, windowClass.lpszClassName, L"", WS_POPUP, 0, 0,
                                  10, 10, nullptr, nullptr, windowClass.hInstance, nullptr);
        ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ::SetEvent(made_.get());
        MSG message;
        while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
    }

    DWORD paintMs_;
    HWND hwnd_ = nullptr;
    std::atomic<int> paints_{0};
    win32::unique_event made_{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::thread thread_;
};

// The desktop's repaint is what the copy needs: it is waited for well past the
// deadline that bounds other programs, up to the safety limit, past which the
// repaint fails rather than leave the overlay in the copy.
TEST(RepaintBeneath, WaitsForTheDesktopUpToTheSafetyLimit) {
    using std::chrono::milliseconds;
    const RECT area{0, 0, 200, 100};
    const DWORD slowPaint = 2 * win32::kRepaintDeadlineMs;
    {
        SlowDesktop desktop(slowPaint);
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(win32::repaintBeneath(area, desktop.hwnd()), static_cast<DWORD>(ERROR_SUCCESS));
        auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(desktop.paints(), 1);
        EXPECT_GE(elapsed, milliseconds(slowPaint - 20));
    }
    {
        HungWindow desktop(area);
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(win32::repaintBeneath(area, desktop.hwnd()), static_cast<DWORD>(ERROR_TIMEOUT));
        auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_GE(elapsed, milliseconds(win32::kRepaintSafetyLimitMs - 50));
        EXPECT_LT(elapsed, milliseconds(win32::kRepaintSafetyLimitMs + 500));
    }
}

// A magenta window of this thread that counts its paints.
class CountingWindow {
  public:
    explicit CountingWindow(const RECT& area) {
        static const ATOM registered = [] {
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = procedure;
            windowClass.hInstance = ::GetModuleHandleW(nullptr);
            windowClass.lpszClassName = L"CaptureTestCountingWindow";
            windowClass.hbrBackground = ::CreateSolidBrush(RGB(255, 0, 255));
            return ::RegisterClassW(&windowClass);
        }();
        (void)registered;
        hwnd_ =
            ::CreateWindowExW(WS_EX_TOOLWINDOW, L"CaptureTestCountingWindow", L"", WS_POPUP,
                              area.left, area.top, area.right - area.left, area.bottom - area.top,
                              nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ::ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
    }
    ~CountingWindow() { ::DestroyWindow(hwnd_); }
    HWND hwnd() const { return hwnd_; }
    int paints = 0;

  private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<CountingWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (message == WM_PAINT && self) {
            PAINTSTRUCT paint;
            ::BeginPaint(hwnd, &paint);
            ::EndPaint(hwnd, &paint);
            ++self->paints;
            return 0;
        }
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    HWND hwnd_ = nullptr;
};

// Only what the hidden window covered is repainted: a window shown above it
// (the main window shown before the overlay goes) was never under it, and
// the desktop's repaint does not reach it.
TEST(RepaintBeneath, LeavesTheWindowsAboveTheHiddenOneAlone) {
    const RECT area{20, 20, 320, 220};
    const RECT aboveArea{100, 60, 220, 160};
    CountingWindow beneath({20, 20, 80, 220}), hidden(area), above(aboveArea);
    ::SetWindowPos(hidden.hwnd(), above.hwnd(), 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SetWindowPos(beneath.hwnd(), hidden.hwnd(), 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    pumpMessages();
    beneath.paints = above.paints = 0;

    const HWND going[] = {hidden.hwnd()};
    const std::vector<HWND> stayAbove = win32::windowsAbove(going);
    ::ShowWindow(hidden.hwnd(), SW_HIDE);
    EXPECT_EQ(win32::repaintBeneath(area, stayAbove), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_GE(beneath.paints, 1);
    EXPECT_EQ(above.paints, 0);
    std::size_t notMagenta = 0;
    for (const Rgb& pixel : test_screen::screenGrid(aboveArea))
        notMagenta += pixel != Rgb{255, 0, 255};
    EXPECT_EQ(notMagenta, 0u) << "of "
                              << (aboveArea.right - aboveArea.left) *
                                     (aboveArea.bottom - aboveArea.top);
}

}  // namespace
