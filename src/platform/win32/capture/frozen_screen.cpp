#include "platform/win32/capture/frozen_screen.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "platform/operations.h"
#include "platform/win32/foundation/unique_handles.h"

namespace win32 {

namespace {

std::weak_ptr<CanvasBackdrop>& shown() {
    static std::weak_ptr<CanvasBackdrop> frozen;
    return frozen;
}

// Under Wine a read of the whole 3840x2160 screen at once took 110-180 ms; in
// bands of at most about 600 KB into memory already touched, 20-30 ms.
constexpr std::size_t kBandBytes = 512 * 1024;

LONG bandRows(SIZE size) {
    return std::max<LONG>(1,
                          static_cast<LONG>(kBandBytes / (4 * static_cast<std::size_t>(size.cx))));
}

struct PageToucher {
    std::uint32_t* pixels;
    SIZE size;
    LONG band;
    std::atomic<LONG> touchedRows{0};
};

DWORD WINAPI touchPages(void* parameter) {
    auto* toucher = static_cast<PageToucher*>(parameter);
    const SIZE size = toucher->size;
    for (LONG top = 0; top < size.cy; top += toucher->band) {
        LONG rows = std::min(toucher->band, size.cy - top);
        std::fill_n(toucher->pixels + static_cast<std::size_t>(top) * size.cx,
                    static_cast<std::size_t>(rows) * size.cx, 0u);
        toucher->touchedRows.store(top + rows, std::memory_order_release);
    }
    return 0;
}

// The copy's pages are touched on a thread of their own, a band ahead of the
// read, which is left waiting only for the first.
bool readScreenInBands(HDC screen, DibSurface& copy, SIZE size) {
    PageToucher toucher{copy.pixels, size, bandRows(size)};
    unique_kernel_handle thread(::CreateThread(nullptr, 0, touchPages, &toucher, 0, nullptr));
    if (!thread) touchPages(&toucher);
    bool read = true;
    for (LONG top = 0; top < size.cy && read; top += toucher.band) {
        LONG rows = std::min(toucher.band, size.cy - top);
        while (toucher.touchedRows.load(std::memory_order_acquire) < top + rows) ::SwitchToThread();
        read = ::BitBlt(copy.dc.get(), 0, top, size.cx, rows, screen, 0, top, SRCCOPY) != FALSE;
    }
    if (thread) ::WaitForSingleObject(thread.get(), INFINITE);
    return read;
}

}  // namespace

// The copy is kept as it came, in the DIB it was read into: the overlay blends
// it where it shows it, and a capture takes its part from it.
std::shared_ptr<CanvasBackdrop> freezeScreen(int alpha) {
    SIZE size{screenWidth(), screenHeight()};
    unique_hdc_window screen(nullptr);
    if (!screen) return nullptr;
    auto frozen = std::make_shared<CanvasBackdrop>();
    frozen->size = size;
    frozen->alpha = alpha;
    if (!makeDibSurface(size, frozen->copy)) return nullptr;
    if (!readScreenInBands(screen.get(), frozen->copy, size)) return nullptr;
    ::GdiFlush();
    return frozen;
}

void showFrozenScreen(const std::shared_ptr<CanvasBackdrop>& frozen) {
    shown() = frozen;
}

std::shared_ptr<CanvasBackdrop> shownFrozenScreen() {
    return shown().lock();
}

}  // namespace win32
