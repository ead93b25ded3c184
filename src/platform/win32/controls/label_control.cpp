/*
 * Shows the form's text in a STATIC child window and supplies its font and colours. The font is
 * made again for each DPI, while the background brush is made once in create. The colours are
 * handed over when colorStatic is asked for them.
 */
#include "platform/win32/controls/label_control.h"

#include <string>
#include <utility>

#include "platform/win32/display/dpi.h"
#include "platform/win32/display/message_font.h"
#include "platform/win32/foundation/fatal_error.h"

namespace win32 {

void LabelControl::create(HWND parent, int dpi) {
    Bounds b = scaleToDpi(form_.bounds, dpi);
    // Copied to have the terminating NUL that CreateWindowExW reads up to.
    std::wstring text(form_.label.text);
    window_ = ::CreateWindowExW(
        0, L"STATIC", text.c_str(),
        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SS_LEFTNOWORDWRAP | SS_CENTERIMAGE | SS_NOPREFIX,
        b.left, b.top, b.width, b.height, parent, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!window_) fatalLastError(L"CreateWindowExW(STATIC)");
    setFont(dpi);
    if (form_.label.background)
        background_.reset(::CreateSolidBrush(colorRef(form_.label.background)));
}

void LabelControl::applyDpi(int dpi) {
    Control::applyDpi(dpi);
    setFont(dpi);
    ::InvalidateRect(window_, nullptr, TRUE);
}

// The font goes before the old one is released: the control draws with what it was given.
void LabelControl::setFont(int dpi) {
    unique_hfont font = guiFontAt(dpi);
    // Without a font of its own the label shows the stock one, which font_ does not hold.
    HGDIOBJ shown = font ? font.get() : ::GetStockObject(DEFAULT_GUI_FONT);
    ::SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(shown), FALSE);
    font_ = std::move(font);
}

HBRUSH LabelControl::colorStatic(HDC dc) {
    ::SetTextColor(dc, colorRef(form_.label.textColor));
    ::SetBkColor(dc, colorRef(form_.label.background));
    ::SetBkMode(dc, OPAQUE);
    // The brush returned stays owned by the label or the system; the caller must not delete it.
    return background_ ? background_.get() : ::GetSysColorBrush(COLOR_BTNFACE);
}

}  // namespace win32
