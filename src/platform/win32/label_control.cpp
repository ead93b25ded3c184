/*
 * Builds a STATIC child window from the form's bounds and text, and answers with the colours and
 * brush for painting it. create comes first, as it makes the brush that colorStatic returns while
 * this object keeps ownership.
 */
#include "platform/win32/label_control.h"

#include <string>

#include "platform/win32/fatal_error.h"

namespace win32 {

void LabelControl::create(HWND parent) {
    const Bounds& b = form_.bounds;
    std::wstring text(form_.label.text);
    window_ = ::CreateWindowExW(
        0, L"STATIC", text.c_str(),
        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SS_LEFTNOWORDWRAP | SS_CENTERIMAGE | SS_NOPREFIX,
        b.left, b.top, b.width, b.height, parent, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!window_) fatalLastError(L"CreateWindowExW(STATIC)");
    ::SendMessageW(window_, WM_SETFONT,
                   reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    // For a button-face background no brush is made: colorStatic then returns the system's own
    // brush, which must not be deleted.
    if (!form_.label.background.buttonFace)
        background_.reset(::CreateSolidBrush(colorRef(form_.label.background)));
}

HBRUSH LabelControl::colorStatic(HDC dc) {
    ::SetTextColor(dc, colorRef(form_.label.textColor));
    ::SetBkColor(dc, colorRef(form_.label.background));
    ::SetBkMode(dc, OPAQUE);
    return background_ ? background_.get() : ::GetSysColorBrush(COLOR_BTNFACE);
}

}  // namespace win32
