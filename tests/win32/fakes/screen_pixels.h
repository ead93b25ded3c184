#pragma once

// What the Windows tests read back, the screen's pixels as the encoder's BMP,
// and the input they give the program.

#include <windows.h>

#include <cstdint>
#include <vector>

#include "image/bmp_encoder.h"
#include "platform/win32/foundation/unique_handles.h"

namespace test_screen {

// The screen's pixels in `area`, read with a plain copy, as the encoder's grid.
inline std::vector<Rgb> screenGrid(const RECT& area) {
    int width = area.right - area.left, height = area.bottom - area.top;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
    void* bits = nullptr;
    win32::unique_hdc_window screen(nullptr);
    win32::unique_hdc_mem memory(::CreateCompatibleDC(screen.get()));
    win32::unique_hbitmap bitmap(
        ::CreateDIBSection(memory.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    win32::unique_select_object selected(memory.get(), bitmap.get());
    ::BitBlt(memory.get(), 0, 0, width, height, screen.get(), area.left, area.top, SRCCOPY);
    ::GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    std::vector<Rgb> grid(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < grid.size(); ++i)
        grid[i] = {static_cast<std::uint8_t>(pixels[i] >> 16),
                   static_cast<std::uint8_t>(pixels[i] >> 8), static_cast<std::uint8_t>(pixels[i])};
    return grid;
}

inline std::vector<std::uint8_t> bytesOf(const ImageBytes& image) {
    return {image.data(), image.data() + image.size()};
}

inline std::vector<std::uint8_t> expectedBmp(const RECT& area) {
    return bytesOf(encodeBmp24(area.right - area.left, area.bottom - area.top, screenGrid(area)));
}

// The clipboard's bytes in `format`; none when it is not there.
inline std::vector<std::uint8_t> clipboardBytes(UINT format) {
    std::vector<std::uint8_t> bytes;
    if (!::OpenClipboard(nullptr)) return bytes;
    if (HANDLE data = ::GetClipboardData(format)) {
        win32::unique_global_lock lock(data);
        auto* first = static_cast<const std::uint8_t*>(lock.data());
        if (first) bytes.assign(first, first + ::GlobalSize(data));
    }
    ::CloseClipboard();
    return bytes;
}

inline void pumpMessages() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
}

// A left-button drag on a canvas, as the pointer gives it: a move, the press,
// moves on the way and the release.
inline void dragOnCanvas(HWND canvas, POINT from, POINT to) {
    auto pointer = [canvas](UINT message, int x, int y) {
        ::SendMessageW(canvas, message, 0, MAKELPARAM(x, y));
    };
    pointer(WM_MOUSEMOVE, from.x, from.y);
    pointer(WM_LBUTTONDOWN, from.x, from.y);
    for (int k = 1; k <= 4; ++k)
        pointer(WM_MOUSEMOVE, from.x + (to.x - from.x) * k / 4, from.y + (to.y - from.y) * k / 4);
    pointer(WM_LBUTTONUP, to.x, to.y);
}

}  // namespace test_screen
