#include "platform/win32/capture/frozen_screen.h"

#include "platform/operations.h"
#include "platform/overlay_blend.h"
#include "platform/win32/controls/dib_surface.h"
#include "platform/win32/foundation/unique_handles.h"

namespace win32 {

namespace {

std::weak_ptr<CanvasBackdrop>& shown() {
    static std::weak_ptr<CanvasBackdrop> frozen;
    return frozen;
}

// One table per channel value: a blend is two lookups a channel.
std::vector<std::uint32_t> blendedBeneath(const std::vector<std::uint32_t>& pixels,
                                          std::uint8_t top, int alpha) {
    std::uint8_t table[256];
    for (int value = 0; value < 256; ++value)
        table[value] = blendChannel(top, static_cast<std::uint8_t>(value), alpha);
    std::vector<std::uint32_t> out(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        std::uint32_t p = pixels[i];
        out[i] = static_cast<std::uint32_t>(table[p & 0xFF]) |
                 static_cast<std::uint32_t>(table[(p >> 8) & 0xFF]) << 8 |
                 static_cast<std::uint32_t>(table[(p >> 16) & 0xFF]) << 16;
    }
    return out;
}

}  // namespace

std::shared_ptr<CanvasBackdrop> freezeScreen(int alpha) {
    SIZE size{screenWidth(), screenHeight()};
    unique_hdc_window screen(nullptr);
    if (!screen) return nullptr;
    DibSurface copy;
    if (!makeDibSurface(size, copy)) return nullptr;
    if (!::BitBlt(copy.dc.get(), 0, 0, size.cx, size.cy, screen.get(), 0, 0, SRCCOPY))
        return nullptr;
    ::GdiFlush();
    auto frozen = std::make_shared<CanvasBackdrop>();
    frozen->size = size;
    std::size_t count = static_cast<std::size_t>(size.cx) * size.cy;
    frozen->screen.resize(count);
    // The DIB's unused top byte is whatever the copy left there.
    for (std::size_t i = 0; i < count; ++i) frozen->screen[i] = copy.pixels[i] & 0xFFFFFF;
    frozen->overBlack = blendedBeneath(frozen->screen, 0, alpha);
    frozen->overWhite = blendedBeneath(frozen->screen, 255, alpha);
    return frozen;
}

void showFrozenScreen(const std::shared_ptr<CanvasBackdrop>& frozen) {
    shown() = frozen;
}

std::shared_ptr<CanvasBackdrop> shownFrozenScreen() {
    return shown().lock();
}

}  // namespace win32
