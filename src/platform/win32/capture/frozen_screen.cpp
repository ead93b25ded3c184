#include "platform/win32/capture/frozen_screen.h"

#include "platform/operations.h"
#include "platform/win32/foundation/unique_handles.h"

namespace win32 {

namespace {

std::weak_ptr<CanvasBackdrop>& shown() {
    static std::weak_ptr<CanvasBackdrop> frozen;
    return frozen;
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
    if (!::BitBlt(frozen->copy.dc.get(), 0, 0, size.cx, size.cy, screen.get(), 0, 0, SRCCOPY))
        return nullptr;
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
