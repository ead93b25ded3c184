// The kept toolbar icons put exactly the pixels on a button that drawing the
// icon there with GDI+ gives, whichever icon, state, background, size and
// place comes first, and another key never gets another key's icon.

#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/controls/dib_surface.h"
#include "platform/win32/controls/tool_icon_cache.h"
#include "platform/win32/drawing/tool_icons.h"

namespace {

using win32::DibSurface;

struct Case {
    ToolIcon icon;
    bool enabled;
    COLORREF background;
    Rgb swatch;
    RECT button;
    float iconSize;
};

constexpr SIZE kSurface{120, 60};

// The button filled with its background and the icon centred in it, as the
// toolbar lays them out.
Gdiplus::RectF iconBox(const Case& c) {
    return {(c.button.left + c.button.right - c.iconSize) / 2,
            (c.button.top + c.button.bottom - c.iconSize) / 2, c.iconSize, c.iconSize};
}

std::vector<std::uint32_t> painted(const Case& c, bool cached) {
    DibSurface surface;
    EXPECT_TRUE(win32::makeDibSurface(kSurface, surface));
    RECT all{0, 0, kSurface.cx, kSurface.cy};
    win32::unique_hbrush face(::CreateSolidBrush(RGB(1, 2, 3)));
    ::FillRect(surface.dc.get(), &all, face.get());
    win32::unique_hbrush fill(::CreateSolidBrush(c.background));
    ::FillRect(surface.dc.get(), &c.button, fill.get());
    if (cached) {
        EXPECT_TRUE(win32::drawCachedToolIcon(surface.dc.get(), c.button, c.background, c.icon,
                                              iconBox(c), c.swatch, c.enabled));
    } else {
        Gdiplus::Graphics graphics(surface.dc.get());
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        win32::drawToolIcon(graphics, c.icon, iconBox(c), c.swatch, c.enabled);
    }
    ::GdiFlush();
    return {surface.pixels, surface.pixels + kSurface.cx * kSurface.cy};
}

TEST(ToolIconCache, GivesThePixelsOfTheIconDrawnInPlace) {
    ASSERT_TRUE(win32::gdiplusStarted());
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const Rgb red{0xE5, 0x39, 0x35}, blue{0x1E, 0x88, 0xE5};
    const Case cases[] = {
        {ToolIcon::undo, true, face, {}, {4, 4, 30, 30}, 16},
        {ToolIcon::undo, false, face, {}, {4, 4, 30, 30}, 16},
        {ToolIcon::undo, true, RGB(204, 228, 247), {}, {4, 4, 30, 30}, 16},
        {ToolIcon::undo, true, face, {}, {40, 10, 66, 36}, 16},     // elsewhere
        {ToolIcon::undo, true, face, {}, {40, 10, 73, 43}, 20},     // larger
        {ToolIcon::undo, true, face, {}, {41, 11, 74, 44}, 20.5f},  // half pixels
        {ToolIcon::redo, true, face, {}, {4, 4, 30, 30}, 16},
        {ToolIcon::swatch, true, face, red, {4, 4, 30, 30}, 16},
        {ToolIcon::swatch, true, face, blue, {4, 4, 30, 30}, 16},
        {ToolIcon::step, true, RGB(229, 241, 251), {}, {60, 2, 112, 54}, 32},
        {ToolIcon::mosaic, false, face, {}, {60, 2, 112, 54}, 32},
    };
    // Twice round: drawn the first time, kept the second.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases)
            EXPECT_EQ(painted(c, true), painted(c, false))
                << "icon " << static_cast<int>(c.icon) << " enabled " << c.enabled << " at "
                << c.button.left << "," << c.button.top << " size " << c.iconSize << " round "
                << round;
}

}  // namespace
