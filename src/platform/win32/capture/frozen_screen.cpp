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

struct BlendTable {
    std::uint8_t value[256];
    BlendTable(std::uint8_t top, int alpha) {
        for (int beneath = 0; beneath < 256; ++beneath)
            value[beneath] = blendChannel(top, static_cast<std::uint8_t>(beneath), alpha);
    }
    std::uint32_t operator()(std::uint32_t p) const {
        return static_cast<std::uint32_t>(value[p & 0xFF]) |
               static_cast<std::uint32_t>(value[(p >> 8) & 0xFF]) << 8 |
               static_cast<std::uint32_t>(value[(p >> 16) & 0xFF]) << 16;
    }
};

// The copy and how it looks beneath black and white, in one pass: a blend is
// a lookup a channel.
void fillBackdrop(const std::uint32_t* copied, int alpha, CanvasBackdrop& frozen) {
    std::size_t count = static_cast<std::size_t>(frozen.size.cx) * frozen.size.cy;
    frozen.screen.resize(count);
    frozen.overBlack.resize(count);
    frozen.overWhite.resize(count);
    const BlendTable overBlack(0, alpha), overWhite(255, alpha);
    for (std::size_t i = 0; i < count; ++i) {
        // The DIB's unused top byte is whatever the copy left there.
        std::uint32_t p = copied[i] & 0xFFFFFF;
        frozen.screen[i] = p;
        frozen.overBlack[i] = overBlack(p);
        frozen.overWhite[i] = overWhite(p);
    }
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
    fillBackdrop(copy.pixels, alpha, *frozen);
    return frozen;
}

void showFrozenScreen(const std::shared_ptr<CanvasBackdrop>& frozen) {
    shown() = frozen;
}

std::shared_ptr<CanvasBackdrop> shownFrozenScreen() {
    return shown().lock();
}

}  // namespace win32
