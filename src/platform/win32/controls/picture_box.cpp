#include "platform/win32/controls/picture_box.h"

#include "platform/win32/controls/dib_bitmap.h"
#include "platform/win32/display/dpi.h"
#include "platform/win32/foundation/fatal_error.h"
#include "platform/win32/foundation/timestamps.h"

namespace win32 {

namespace {
constexpr wchar_t kClassName[] = L"HuyouxingPictureBox";
}  // namespace

void PictureBox::create(HWND parent, int dpi) {
    registerClassOnce(kClassName, windowProc);
    if (!form_.pictureBox.background.buttonFace)
        background_.reset(::CreateSolidBrush(colorRef(form_.pictureBox.background)));
    Bounds b = scaleToDpi(form_.bounds, dpi);
    DWORD exStyle = form_.pictureBox.sunkenEdge ? WS_EX_CLIENTEDGE : 0;
    if (!::CreateWindowExW(exStyle, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                           b.left, b.top, b.width, b.height, parent, nullptr,
                           ::GetModuleHandleW(nullptr), static_cast<WindowBase*>(this)))
        fatalLastError(L"CreateWindowExW(picture box)");
}

void PictureBox::setPicture(std::span<const std::uint8_t> file) {
    picture_.decode(file);
    if (hwnd()) ::InvalidateRect(hwnd(), nullptr, FALSE);
}

LRESULT PictureBox::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT covers every pixel
        case WM_PAINT:
            onPaint();
            if (picture_.bitmap) timestampOnScreen("picture-shown");
            return 0;
    }
    return defaultProc(message, wParam, lParam);
}

void PictureBox::onPaint() {
    unique_paint paint(hwnd());
    HDC dc = paint.dc();
    if (picture_.bitmap) {
        unique_hdc_mem source(::CreateCompatibleDC(dc));
        if (source) {
            unique_select_object selected(source.get(), picture_.bitmap.get());
            if (selected)
                ::BitBlt(dc, 0, 0, picture_.size.cx, picture_.size.cy, source.get(), 0, 0, SRCCOPY);
        }
        ::ExcludeClipRect(dc, 0, 0, picture_.size.cx, picture_.size.cy);
    }
    HBRUSH brush = background_ ? background_.get() : ::GetSysColorBrush(COLOR_BTNFACE);
    ::FillRect(dc, &paint.area(), brush);
}

}  // namespace win32
