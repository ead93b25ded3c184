/*
 * Draws a toolbar icon with GDI+ once into a small bitmap and afterwards copies the finished
 * pixels. drawCachedToolIcon turns its arguments into an IconKey, searches the process-wide list
 * for an equal one and calls drawIcon only on a miss. When drawIcon returns null, nothing is
 * stored and the caller gets false, so it can draw the icon itself. The list has no lock, so calls
 * must not overlap.
 */
#include "platform/win32/controls/tool_icon_cache.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win32/controls/dib_surface.h"
#include "platform/win32/drawing/tool_icons.h"

namespace win32 {

namespace {

// The tile is the button's inside; the icon lies in it where it lies in the
// button, so it is drawn exactly as it would be on the button itself.
struct IconKey {
    ToolIcon icon;
    Rgb swatch;
    bool enabled;
    COLORREF background;
    SIZE tile;
    // Measured from the tile's corner, not the window's, so that equal buttons at different places
    // share one entry.
    float left, top, size;
    bool operator==(const IconKey& other) const {
        return icon == other.icon && swatch == other.swatch && enabled == other.enabled &&
               background == other.background && tile.cx == other.tile.cx &&
               tile.cy == other.tile.cy && left == other.left && top == other.top &&
               size == other.size;
    }
};

struct CachedIcon {
    IconKey key;
    std::vector<std::uint32_t> pixels;  // top-down rows of the tile
};

// Enough for every button in each of its states at a few DPIs; the oldest
// goes first when more colours are chosen than that.
constexpr std::size_t kMostIcons = 256;

std::vector<std::unique_ptr<CachedIcon>>& cachedIcons() {
    static std::vector<std::unique_ptr<CachedIcon>> icons;
    return icons;
}

std::unique_ptr<CachedIcon> drawIcon(const IconKey& key) {
    DibSurface tile;
    if (!makeDibSurface(key.tile, tile)) return nullptr;
    RECT all{0, 0, key.tile.cx, key.tile.cy};
    unique_hbrush fill(::CreateSolidBrush(key.background));
    if (!fill || !::FillRect(tile.dc.get(), &all, fill.get())) return nullptr;
    {
        // The Graphics ends with this block, before GdiFlush completes any batched GDI drawing, so
        // that the pixels copied straight from memory below are the finished ones.
        Gdiplus::Graphics graphics(tile.dc.get());
        if (graphics.GetLastStatus() != Gdiplus::Ok) return nullptr;
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        drawToolIcon(graphics, key.icon, Gdiplus::RectF(key.left, key.top, key.size, key.size),
                     key.swatch, key.enabled);
    }
    ::GdiFlush();
    auto cached = std::make_unique<CachedIcon>();
    cached->key = key;
    cached->pixels.assign(tile.pixels, tile.pixels + key.tile.cx * key.tile.cy);
    return cached;
}

}  // namespace

bool drawCachedToolIcon(HDC dc, const RECT& button, COLORREF background, ToolIcon icon,
                        const Gdiplus::RectF& box, Rgb swatch, bool enabled) {
    // For a button {4, 4, 30, 30} with a 16-pixel box at (9, 9), the corner is (5, 5), the tile is
    // 24 by 24 and the key's left and top are both 4.
    const POINT corner{button.left + 1, button.top + 1};
    const IconKey key{icon,
                      swatch,
                      enabled,
                      background,
                      {button.right - button.left - 2, button.bottom - button.top - 2},
                      box.X - static_cast<float>(corner.x),
                      box.Y - static_cast<float>(corner.y),
                      box.Width};
    if (key.tile.cx <= 0 || key.tile.cy <= 0) return false;
    std::vector<std::unique_ptr<CachedIcon>>& icons = cachedIcons();
    CachedIcon* found = nullptr;
    for (const auto& cached : icons)
        if (cached->key == key) found = cached.get();
    if (!found) {
        std::unique_ptr<CachedIcon> drawn = drawIcon(key);
        if (!drawn) return false;
        // The icon is on the heap, so this pointer stays good when its owner moves into the list.
        // Erasing before adding keeps the list at 256 at most.
        found = drawn.get();
        if (icons.size() >= kMostIcons) icons.erase(icons.begin());
        icons.push_back(std::move(drawn));
    }
    const BITMAPINFO header = bitmapInfo32(key.tile);
    return ::SetDIBitsToDevice(dc, corner.x, corner.y, key.tile.cx, key.tile.cy, 0, 0, 0,
                               key.tile.cy, found->pixels.data(), &header,
                               DIB_RGB_COLORS) == key.tile.cy;
}

}  // namespace win32
