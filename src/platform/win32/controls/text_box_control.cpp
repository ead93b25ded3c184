/*
 * Wraps a system EDIT control by replacing its window procedure. The control's messages reach a
 * static procedure, which finds the object through a window property and lets it handle a few
 * keys, copying and destruction; the rest goes to the procedure the control had before. Text goes
 * in with CR LF breaks and comes out with line feeds alone. The property and the replaced
 * procedure are both undone when the window is destroyed.
 */
#include "platform/win32/controls/text_box_control.h"

#include <utility>

#include "platform/win32/display/dpi.h"
#include "platform/win32/display/message_font.h"
#include "platform/win32/foundation/fatal_error.h"
#include "platform/win32/transfer/clipboard.h"

namespace win32 {

namespace {

constexpr wchar_t kBoxProperty[] = L"HuyouxingTextBox";
constexpr wchar_t kCtrlA = 0x01;

}  // namespace

void TextBoxControl::create(HWND parent, int dpi) {
    Bounds b = scaleToDpi(form_.bounds, dpi);
    edit_ = ::CreateWindowExW(
        WS_EX_CLIENTEDGE, L"EDIT", L"",
        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL |
            ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN | ES_NOHIDESEL,
        b.left, b.top, b.width, b.height, parent, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!edit_) fatalLastError(L"CreateWindowExW(EDIT)");
    // The property goes on before the procedure is replaced, because the new procedure looks the
    // object up on each message and would otherwise bypass the control's own procedure.
    if (!::SetPropW(edit_, kBoxProperty, static_cast<HANDLE>(this))) fatalLastError(L"SetPropW");
    editDefault_ = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
        edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TextBoxControl::editProcedure)));
    // The call returns the former procedure, so zero means that it failed and there is nothing to
    // pass messages on to.
    if (!editDefault_) fatalLastError(L"SetWindowLongPtrW(EDIT)");
    ::SendMessageW(edit_, EM_SETLIMITTEXT, 0, 0);
    setFont(dpi);
}

void TextBoxControl::applyDpi(int dpi) {
    Control::applyDpi(dpi);
    setFont(dpi);
}

// The font goes before the old one is released: the control draws with what it was given.
void TextBoxControl::setFont(int dpi) {
    unique_hfont font = guiFontAt(dpi);
    // Without a message font the stock font is shown, and `font_` ends up empty, since a stock
    // object is not ours to delete.
    HGDIOBJ shown = font ? font.get() : ::GetStockObject(DEFAULT_GUI_FONT);
    ::SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(shown), TRUE);
    font_ = std::move(font);
}

void TextBoxControl::showSelected(std::wstring_view text) {
    // The EDIT control breaks lines only at CR LF. Selecting from 0 to -1 takes the whole text,
    // and the scroll by a huge negative line count then stops at the first line.
    const std::wstring shown = withCrLfBreaks(text);
    ::SetWindowTextW(edit_, shown.c_str());
    ::SendMessageW(edit_, EM_SETSEL, 0, -1);
    ::SendMessageW(edit_, EM_LINESCROLL, 0, -0x7FFFFFFF / 2);
}

std::wstring TextBoxControl::text() const {
    const int length = ::GetWindowTextLengthW(edit_);
    // One place more than the length, for the terminating null that GetWindowTextW writes; its
    // return value leaves the null out and cuts the string to what was read. For "ab", CR LF, "c"
    // the length is 5, the buffer 6 and the result, without its CR, 4 characters.
    std::wstring read(static_cast<std::size_t>(length) + 1, L'\0');
    read.resize(static_cast<std::size_t>(::GetWindowTextW(edit_, read.data(), length + 1)));
    std::erase(read, L'\r');
    return read;
}

bool TextBoxControl::nothingSelected() const {
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    return start == end;
}

LRESULT CALLBACK TextBoxControl::editProcedure(HWND edit, UINT message, WPARAM wParam,
                                               LPARAM lParam) noexcept {
    auto* box = static_cast<TextBoxControl*>(::GetPropW(edit, kBoxProperty));
    // Messages that arrive once the property is gone still need an answer, and by then no object
    // can give it.
    if (!box) return ::DefWindowProcW(edit, message, wParam, lParam);
    return box->onEditMessage(message, wParam, lParam);
}

LRESULT TextBoxControl::onEditMessage(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    switch (message) {
        case WM_KEYDOWN:
            // The virtual key code of a letter is its capital. The modifiers must be Ctrl alone,
            // so Ctrl+Shift+A goes on to the control.
            if (wParam == 'A' && heldModifiers() == kCtrlKey) {
                ::SendMessageW(edit_, EM_SETSEL, 0, -1);
                return 0;
            }
            break;
        case WM_CHAR:
            // Its character would only beep.
            if (wParam == kCtrlA) return 0;
            break;
        case WM_COPY:
            // Nothing selected: the whole text, as 复制全部 would.
            if (nothingSelected()) {
                putTextOnClipboard(::GetAncestor(edit_, GA_ROOT), text());
                return 0;
            }
            break;
        case WM_NCDESTROY: {
            // This is the last message the window gets. The former procedure is kept in a local
            // and put back, and `edit_` is cleared so that `hwnd()` no longer gives out a dead
            // handle; the message then still reaches the control, which frees its own data on it.
            WNDPROC original = editDefault_;
            ::RemovePropW(edit_, kBoxProperty);
            ::SetWindowLongPtrW(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
            HWND edit = std::exchange(edit_, nullptr);
            return ::CallWindowProcW(original, edit, message, wParam, lParam);
        }
    }
    return ::CallWindowProcW(editDefault_, edit_, message, wParam, lParam);
}

}  // namespace win32
