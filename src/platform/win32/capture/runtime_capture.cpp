// A copy of a region of the primary display that leaves this program's layered
// windows (the overlay) and the pointer out; how they are kept out is decided
// by what the system offers (platform/keep_out.h).

#include <algorithm>
#include <vector>

#include "image/bmp_encoder.h"
#include "platform/keep_out.h"
#include "platform/runtime.h"
#include "platform/win32/capture/keep_out_windows.h"
#include "platform/win32/foundation/timestamps.h"
#include "platform/win32/foundation/unique_handles.h"

using namespace win32;

namespace {

std::vector<HWND> visibleLayeredWindowsOfThisThread() {
    std::vector<HWND> windows;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hwnd, LPARAM found) -> BOOL {
            if (::IsWindowVisible(hwnd) && (::GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED))
                reinterpret_cast<std::vector<HWND>*>(found)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

void keepOwnLayeredWindowsOut(const RECT& area) {
    std::vector<HWND> layered = visibleLayeredWindowsOfThisThread();
    if (layered.empty()) return;
    KeepOutWindows windows(std::move(layered), area);
    keepOutOfCapture(windows);
}

// GetDIBits leaves the padding at the end of each row as it found it.
void zeroRowPadding(int width, int height, std::uint8_t* pixels) {
    std::size_t stride = bmpRowStride(width);
    std::size_t used = 3 * static_cast<std::size_t>(width);
    if (stride == used) return;
    for (int row = 0; row < height; ++row)
        std::fill(pixels + row * stride + used, pixels + (row + 1) * stride, std::uint8_t{0});
}

// Copies the screen area into `pixels` as bottom-up 24-bit rows.
bool copyScreen(const RECT& area, std::uint8_t* pixels) {
    int width = area.right - area.left;
    int height = area.bottom - area.top;
    unique_hdc_window screen(nullptr);
    if (!screen) return false;
    unique_hdc_mem memory(::CreateCompatibleDC(screen.get()));
    unique_hbitmap bitmap(::CreateCompatibleBitmap(screen.get(), width, height));
    if (!memory || !bitmap) return false;
    {
        unique_select_object selected(memory.get(), bitmap.get());
        if (!selected) return false;
        // Without CAPTUREBLT, but that alone does not keep layered windows out:
        // on a composed desktop the copy may include them (it differs between
        // Windows 7 and later versions), hence the keep-out before it.
        if (!::BitBlt(memory.get(), 0, 0, width, height, screen.get(), area.left, area.top,
                      SRCCOPY))
            return false;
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
        return false;
    zeroRowPadding(width, height, pixels);
    return true;
}

}  // namespace

ImageBytes captureScreenRegion(const Rect& requested) {
    if (requested.right <= requested.left || requested.bottom <= requested.top) return {};
    RECT area{std::max(requested.left, 0), std::max(requested.top, 0),
              std::min(requested.right, screenWidth()), std::min(requested.bottom, screenHeight())};
    if (area.right <= area.left || area.bottom <= area.top) return {};
    int width = area.right - area.left;
    int height = area.bottom - area.top;

    std::optional<ImageBytes> image = ImageBytes::tryAllocate(bmpFileSize(width, height));
    if (!image) return {};
    writeBmp24Header(width, height, image->bytes());

    timestamp("capture-start");
    keepOwnLayeredWindowsOut(area);
    timestamp("kept-out");
    if (!copyScreen(area, image->data() + kBmpHeaderSize)) return {};
    timestamp("copied");
    return std::move(*image);
}
