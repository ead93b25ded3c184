/*
 * Paints a decoded bitmap at the top-left of a child window and fills the rest with a background
 * colour, or shows a grey hint while there is no bitmap. Setting a picture or a hint only stores
 * it and invalidates the window; the drawing happens in the next WM_PAINT, which reads that stored
 * state. Double clicks go to the form's handler as events of the window. The window has to exist
 * before a hint is set, while a picture may be set earlier.
 */
#include "platform/win32/controls/picture_box.h"

#include <windowsx.h>

#include <cstring>
#include <string>

#include "image/bmp_reader.h"
#include "platform/win32/controls/dib_surface.h"
#include "platform/win32/display/dpi.h"
#include "platform/win32/display/message_font.h"
#include "platform/win32/foundation/error_text.h"
#include "platform/win32/foundation/fatal_error.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/foundation/timestamps.h"
#include "texts/platform_texts.h"

namespace win32 {

namespace {
constexpr wchar_t kClassName[] = L"HuyouxingPictureBox";

// The message box is owned by the top-level window, so that the whole window is blocked and not
// just the box. Before the box has a window there is no owner.
void reportUnshownPicture(HWND box, DWORD error) {
    std::wstring text = texts::kCannotShowPicture + systemReason(error);
    ::MessageBoxW(box ? ::GetAncestor(box, GA_ROOT) : nullptr, text.c_str(),
                  texts::kShowPictureCaption, MB_OK | MB_ICONERROR);
}
}  // namespace

void PictureBox::create(HWND parent, int dpi) {
    // Without CS_DBLCLKS the system sends no WM_LBUTTONDBLCLK and the form's handler would never
    // run.
    registerClassOnce(kClassName, windowProc, CS_DBLCLKS);
    // With no colour in the form the brush stays null, and painting falls back to the system's
    // button face.
    if (form_.pictureBox.background)
        background_.reset(::CreateSolidBrush(colorRef(form_.pictureBox.background)));
    Bounds b = scaleToDpi(form_.bounds, dpi);
    DWORD exStyle = form_.pictureBox.sunkenEdge ? WS_EX_CLIENTEDGE : 0;
    // The object has two bases, so its WindowBase part may lie at another address than the object
    // itself; the cast picks that part before the pointer goes through the untyped create
    // parameter.
    if (!::CreateWindowExW(exStyle, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                           b.left, b.top, b.width, b.height, parent, nullptr,
                           ::GetModuleHandleW(nullptr), static_cast<WindowBase*>(this)))
        fatalLastError(L"CreateWindowExW(picture box)");
    font_ = guiFontAt(dpi);
}

void PictureBox::applyDpi(int dpi) {
    Control::applyDpi(dpi);
    font_ = guiFontAt(dpi);
    ::InvalidateRect(hwnd(), nullptr, FALSE);
}

void PictureBox::setPicture(std::span<const std::uint8_t> file) {
    if (DWORD error = picture_.decode(file)) reportUnshownPicture(hwnd(), error);
    // A null window handle would make InvalidateRect repaint every window on the screen, so
    // nothing is invalidated before create. A failed decode still gets here, so that the old
    // picture goes from the screen.
    if (hwnd()) ::InvalidateRect(hwnd(), nullptr, FALSE);
}

void PictureBox::setHint(std::wstring_view text) {
    hint_ = text;
    ::SetWindowTextW(hwnd(), hint_.c_str());
    ::InvalidateRect(hwnd(), nullptr, FALSE);
}

LRESULT PictureBox::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    switch (message) {
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT covers every pixel
        case WM_LBUTTONDBLCLK:
            onDoubleClick(lParam, wParam);
            return 0;
        case WM_PAINT:
            onPaint();
            if (picture_) timestampOnScreen("picture-shown");
            return 0;
    }
    return defaultProc(message, wParam, lParam);
}

void PictureBox::onDoubleClick(LPARAM lParam, WPARAM wParam) {
    if (!form_.onDoubleClick) return;
    deliverEvent(hwnd(), [&] {
        form_.onDoubleClick(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), pointerKeys(wParam));
    });
}

void PictureBox::onPaint() {
    unique_paint paint(hwnd());
    HDC dc = paint.dc();
    // The picture goes first and is then cut out of the clip region, so the background fill cannot
    // paint over it and the box does not flicker.
    if (picture_) {
        const SIZE size = picture_.size();
        picture_.drawFrom(dc, [&](HDC source) {
            return ::BitBlt(dc, 0, 0, size.cx, size.cy, source, 0, 0, SRCCOPY);
        });
        ::ExcludeClipRect(dc, 0, 0, size.cx, size.cy);
    }
    // The system's brush is shared and must not be deleted, so it is used as a bare handle and
    // never put into `background_`.
    HBRUSH brush = background_ ? background_.get() : ::GetSysColorBrush(COLOR_BTNFACE);
    ::FillRect(dc, &paint.area(), brush);
    if (!picture_ && !hint_.empty()) drawHint(dc);
}

// The box reaches past its window's client area, so the hint is centred in
// the part that shows.
RECT PictureBox::visibleArea() const {
    RECT client{};
    ::GetClientRect(hwnd(), &client);
    HWND parent = ::GetParent(hwnd());
    RECT parentClient{};
    // The parent's client area is mapped into the box's own coordinates before the two are
    // intersected. A box of 2000x1500 at the corner of an 800x600 client area gives 0,0,800,600.
    if (!parent || !::GetClientRect(parent, &parentClient)) return client;
    ::MapWindowPoints(parent, hwnd(), reinterpret_cast<POINT*>(&parentClient), 2);
    RECT visible{};
    // A box scrolled or placed wholly out of view has no overlap, and its full client area is used
    // instead.
    return ::IntersectRect(&visible, &client, &parentClient) ? visible : client;
}

void PictureBox::drawHint(HDC dc) {
    constexpr int kMargin = 8;
    // DT_NOPREFIX keeps an ampersand in the hint as a character instead of underlining the next
    // one.
    constexpr UINT kFormat = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;
    RECT area = visibleArea();
    ::InflateRect(&area, -kMargin, -kMargin);
    if (area.right <= area.left || area.bottom <= area.top) return;
    HGDIOBJ font = font_ ? font_.get() : ::GetStockObject(DEFAULT_GUI_FONT);
    unique_select_object selected(dc, font);
    ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
    ::SetBkMode(dc, TRANSPARENT);
    // DT_CALCRECT draws nothing but changes the rectangle it is given, so it measures on a copy
    // and `area` keeps its full width for centring.
    RECT measured = area;
    int textHeight = ::DrawTextW(dc, hint_.c_str(), static_cast<int>(hint_.size()), &measured,
                                 kFormat | DT_CALCRECT);
    // DrawTextW centres vertically only for a single line, so the top is moved by hand: text 60
    // high in an area of 200 starts 70 lower. Text too tall for the area starts at its top.
    if (textHeight < area.bottom - area.top) area.top += (area.bottom - area.top - textHeight) / 2;
    ::DrawTextW(dc, hint_.c_str(), static_cast<int>(hint_.size()), &area, kFormat);
}

}  // namespace win32
