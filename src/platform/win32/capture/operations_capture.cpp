// A copy of a region of the primary display that leaves this program's layered
// windows (the overlay) and the pointer out; how they are kept out is decided
// by what the system is (platform/keep_out.h).

#include <algorithm>
#include <string>
#include <vector>

#include "image/bmp_encoder.h"
#include "platform/keep_out.h"
#include "platform/operations.h"
#include "platform/overlay_blend.h"
#include "platform/win32/capture/frozen_screen.h"
#include "platform/win32/capture/hide_window.h"
#include "platform/win32/capture/keep_out_windows.h"
#include "platform/win32/capture/repaint_beneath.h"
#include "platform/win32/capture/system_kind.h"
#include "platform/win32/capture/translucent_window.h"
#include "platform/win32/controls/canvas_control.h"
#include "platform/win32/foundation/error_text.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/foundation/timestamps.h"
#include "platform/win32/foundation/unique_handles.h"
#include "texts/platform_texts.h"

using namespace win32;

namespace {

bool keptInCaptures(HWND hwnd) {
    OpenWindow* window = findWindow(hwnd);
    return window && window->form().keptInCaptures;
}

std::vector<HWND> visibleLayeredWindowsOfThisThread() {
    std::vector<HWND> windows;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hwnd, LPARAM found) -> BOOL {
            if (::IsWindowVisible(hwnd) &&
                (::GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED) && !keptInCaptures(hwnd))
                reinterpret_cast<std::vector<HWND>*>(found)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

struct CaptureFailure {
    const wchar_t* step = nullptr;  // null when nothing failed
    DWORD error = ERROR_SUCCESS;
    explicit operator bool() const { return step != nullptr; }
};

CaptureFailure failedWithLastError(const wchar_t* step) {
    DWORD error = ::GetLastError();
    return {step, error == ERROR_SUCCESS ? static_cast<DWORD>(ERROR_GEN_FAILURE) : error};
}

// The overlay comes back first, so that the message is seen over it and no
// cloaked owner hides it; the previous picture is left as it was.
ImageBytes reportFailure(KeepOutWindows& layered, const CaptureFailure& failure) {
    layered.bringBack();
    HWND owner = layered.windows().empty() ? ::GetActiveWindow() : layered.windows().front();
    std::wstring text =
        texts::kCaptureFailed + std::wstring(failure.step) + L"\n" + systemReason(failure.error);
    ::MessageBoxW(owner, text.c_str(), texts::kCaptureCaption, MB_OK | MB_ICONERROR);
    return {};
}

// GetDIBits leaves the padding at the end of each row as it found it.
void zeroRowPadding(int width, int height, std::uint8_t* pixels) {
    std::size_t stride = bmpRowStride(width);
    std::size_t used = 3 * static_cast<std::size_t>(width);
    if (stride == used) return;
    for (int row = 0; row < height; ++row)
        std::fill(pixels + row * stride + used, pixels + (row + 1) * stride, std::uint8_t{0});
}

constexpr const wchar_t* kCopyStep = texts::kCaptureCannotCopyScreen;

// Copies the screen area into `pixels` as bottom-up 24-bit rows.
CaptureFailure copyScreen(const RECT& area, std::uint8_t* pixels) {
    int width = area.right - area.left;
    int height = area.bottom - area.top;
    unique_hdc_window screen(nullptr);
    if (!screen) return failedWithLastError(kCopyStep);
    unique_hdc_mem memory(::CreateCompatibleDC(screen.get()));
    unique_hbitmap bitmap(::CreateCompatibleBitmap(screen.get(), width, height));
    if (!memory || !bitmap) return failedWithLastError(kCopyStep);
    {
        unique_select_object selected(memory.get(), bitmap.get());
        if (!selected) return failedWithLastError(kCopyStep);
        // Without CAPTUREBLT, which on Windows 7 alone leaves layered windows
        // out; later systems and Wine need the keep-out before it.
        if (!::BitBlt(memory.get(), 0, 0, width, height, screen.get(), area.left, area.top,
                      SRCCOPY))
            return failedWithLastError(kCopyStep);
    }
    timestamp("blitted");
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    if (::GetDIBits(memory.get(), bitmap.get(), 0, height, pixels, &info, DIB_RGB_COLORS) != height)
        return failedWithLastError(texts::kCaptureCannotReadPixels);
    zeroRowPadding(width, height, pixels);
    return {};
}

// The frozen screen's part as bottom-up 24-bit rows.
void copyFrozen(const CanvasBackdrop& frozen, const RECT& area, std::uint8_t* pixels) {
    int width = area.right - area.left;
    int height = area.bottom - area.top;
    std::size_t stride = bmpRowStride(width);
    for (int row = 0; row < height; ++row) {
        const std::uint32_t* from =
            frozen.screen() + static_cast<std::size_t>(area.bottom - 1 - row) * frozen.size.cx +
            area.left;
        std::uint8_t* to = pixels + row * stride;
        for (int x = 0; x < width; ++x) {
            *to++ = static_cast<std::uint8_t>(from[x]);
            *to++ = static_cast<std::uint8_t>(from[x] >> 8);
            *to++ = static_cast<std::uint8_t>(from[x] >> 16);
        }
        std::fill(to, pixels + (row + 1) * stride, std::uint8_t{0});
    }
}

// This program's windows whose destruction is queued (the main window the
// overlay replaces) are not to be in a copy of the screen taken now. Hidden
// without activating another window, which would be another program's and
// keep the keys from the overlay that is about to show.
void hideWindowsOnTheirWayOut() {
    std::vector<HWND> going;
    for (const auto& window : runtime().openWindows)
        if (window->destroyPending() && window->hwnd() && ::IsWindowVisible(window->hwnd()))
            going.push_back(window->hwnd());
    const std::vector<HWND> above = windowsAbove(going);
    RECT covered{};
    for (HWND hwnd : going) {
        RECT area{};
        if (!::GetWindowRect(hwnd, &area)) continue;
        ::UnionRect(&covered, &covered, &area);
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    }
    if (!::IsRectEmpty(&covered)) repaintBeneath(covered, above);
}

}  // namespace

ImageBytes captureScreenRegion(const Rect& requested) {
    if (requested.right <= requested.left || requested.bottom <= requested.top) return {};
    std::shared_ptr<CanvasBackdrop> frozen = shownFrozenScreen();
    SIZE screen = frozen ? frozen->size : SIZE{screenWidth(), screenHeight()};
    RECT area{std::max(requested.left, 0), std::max(requested.top, 0),
              std::min<LONG>(requested.right, screen.cx),
              std::min<LONG>(requested.bottom, screen.cy)};
    if (area.right <= area.left || area.bottom <= area.top) return {};
    int width = area.right - area.left;
    int height = area.bottom - area.top;

    KeepOutWindows layered(visibleLayeredWindowsOfThisThread(), area);
    std::optional<ImageBytes> image = ImageBytes::tryAllocate(bmpFileSize(width, height));
    if (!image) return reportFailure(layered, {texts::kCaptureNoMemory, ERROR_NOT_ENOUGH_MEMORY});
    writeBmp24Header(width, height, image->bytes());

    timestamp("capture-start");
    if (frozen) {
        copyFrozen(*frozen, area, image->data() + kBmpHeaderSize);
        timestamp("copied");
        return std::move(*image);
    }
    if (!layered.windows().empty() && !keepOutOfCapture(runningSystemKind(), layered).keptOut)
        return reportFailure(layered, {texts::kCaptureOverlayStayed, layered.failure()});
    timestamp("kept-out");
    if (CaptureFailure failure = copyScreen(area, image->data() + kBmpHeaderSize))
        return reportFailure(layered, failure);
    timestamp("copied");
    return std::move(*image);
}

void layOverScreen(const WindowForm& form, const ControlForm& canvas, int level) {
    OpenWindow* window = findWindow(form);
    if (!window || !window->hwnd()) return;
    if (level < 0 || level > 255) level = 255;
    CanvasControl* control = findControlAs<CanvasControl>(canvas);
    std::shared_ptr<CanvasBackdrop> frozen;
    if (control && drawsTranslucencyItself(runningSystemKind())) {
        timestamp("laying-over");
        hideWindowsOnTheirWayOut();
        timestamp("beneath-repainted");
        frozen = freezeScreen(level);
        timestamp("screen-frozen");
    }
    // Without a copy of the screen the system's own blend is all there is.
    if (!frozen) {
        setWindowOpacity(window->hwnd(), level);
        leaveOutOfCaptures(window->hwnd());
        return;
    }
    control->setBackdrop(frozen);
    showFrozenScreen(frozen);
}
