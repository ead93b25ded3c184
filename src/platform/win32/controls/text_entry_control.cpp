/*
 * Lets the user type text straight onto a picture, in a borderless EDIT control inside a small
 * host window that grows with the text. Opening copies what the parent shows beneath into a
 * pattern brush, so that host and edit control seem transparent. Each change of text fits the size
 * and the font family again. The box closes through one path, whether by key or by a loss of focus
 * that posts a commit to the host, and the form's handler is called last. An opening counter ties
 * each posted commit to the opening it was meant for.
 */
#include "platform/win32/controls/text_entry_control.h"

#include <algorithm>

#include "platform/text_family.h"
#include "platform/win32/display/message_font.h"
#include "platform/win32/drawing/text_ink.h"
#include "platform/win32/foundation/fatal_error.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/foundation/private_messages.h"

namespace win32 {

namespace {

constexpr wchar_t kClassName[] = L"HuyouxingTextEntry";
// Marks the edit control as belonging to a text entry and holds the pointer to its object.
constexpr wchar_t kEntryProperty[] = L"HuyouxingTextEntry";
// Room around the edit control for the frame.
constexpr int kFramePadding = 2;

// Characters the edit control would act on for keys that mean something else here.
bool isShortcutCharacter(wchar_t character) {
    return character == L'\n' /* Ctrl+Enter */ || character == 0x1B /* Esc */ ||
           character == 0x1A /* Ctrl+Z */ || character == 0x01 /* Ctrl+A */;
}

// CR LF and a lone CR both become one line feed: "a", CR LF, "b", CR, "c" comes out as three
// lines. The extra step of `i` skips the LF that its CR has already stood for.
std::wstring withLineFeeds(std::wstring text) {
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r') {
            out.push_back(L'\n');
            if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// The outer corner, frame included, in the client coordinates of the parent.
POINT positionInParent(HWND window) {
    RECT bounds{};
    ::GetWindowRect(window, &bounds);
    POINT corner{bounds.left, bounds.top};
    ::ScreenToClient(::GetParent(window), &corner);
    return corner;
}

// `child`'s client area as it paints it into `dc`, which covers `parent`'s.
void printClient(HWND child, HWND parent, HDC dc) {
    RECT area{};
    if (!::GetClientRect(child, &area)) return;
    ::MapWindowPoints(child, parent, reinterpret_cast<POINT*>(&area), 2);
    const int saved = ::SaveDC(dc);
    // The clip and the origin set below stay in the device context until it is restored, so
    // without a saved state the child is left out rather than shift all that is drawn after it.
    // The clip comes before the new origin because its rectangle is in the parent's coordinates.
    if (!saved) return;
    ::IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    ::SetViewportOrgEx(dc, area.left, area.top, nullptr);
    ::SendMessageW(child, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    ::RestoreDC(dc, saved);
}

}  // namespace

bool isTextEntryEdit(HWND window) {
    return window && ::GetPropW(window, kEntryProperty) != nullptr;
}

// A null window and a window without the property both count as not composing.
bool textEntryComposing(HWND edit) {
    auto* entry = edit ? static_cast<TextEntryControl*>(::GetPropW(edit, kEntryProperty)) : nullptr;
    return entry && entry->composing();
}

// The window is made hidden and one pixel large; `open` gives it its place, size and font. The dpi
// goes unused because the style gives the font's height in pixels.
void TextEntryControl::create(HWND parent, int) {
    registerClassOnce(kClassName, windowProc);
    if (!::CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
                           1, 1, parent, nullptr, ::GetModuleHandleW(nullptr),
                           static_cast<WindowBase*>(this)))
        fatalLastError(L"CreateWindowExW(text entry)");
    edit_ = ::CreateWindowExW(
        0, L"EDIT", L"",
        WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN | ES_AUTOHSCROLL | ES_AUTOVSCROLL,
        kFramePadding, kFramePadding, 1, 1, hwnd(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!edit_) fatalLastError(L"CreateWindowExW(EDIT)");
    // The property must be there before the procedure is replaced, since the new procedure finds
    // the object through it.
    if (!::SetPropW(edit_, kEntryProperty, static_cast<HANDLE>(this))) fatalLastError(L"SetPropW");
    editDefault_ = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
        edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TextEntryControl::editProcedure)));
    if (!editDefault_) fatalLastError(L"SetWindowLongPtrW(EDIT)");
    ::SendMessageW(edit_, EM_SETLIMITTEXT, 0, 0);
    ::SendMessageW(edit_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
}

// Called on a box that is already open, this changes only the style and the place: the typed text,
// the caret and the background stay, and `text` is ignored.
void TextEntryControl::open(const TextEntryStyle& style, std::wstring_view text) {
    const bool wasOpen = open_;
    style_ = style;
    // The family follows the text that will be seen, which is the typed one when the box is
    // already open.
    setFont(style.pixelHeight, wasOpen ? holdsCjk(typedText()) : holdsCjk(text));
    if (!wasOpen) {
        // A commit posted during an earlier opening carries the older number and is ignored.
        ++opening_;
        takeBackground();
        std::wstring shown;
        // The edit control needs CR LF for a line break, so "a\nb" is set as "a\r\nb".
        for (wchar_t c : text) {
            if (c == L'\n') shown.push_back(L'\r');
            shown.push_back(c);
        }
        ::SetWindowTextW(edit_, shown.c_str());
    }
    open_ = true;
    // A new style can change the size without any change of text, so the fit is not left to the
    // control's notifications.
    fitToText();
    ::ShowWindow(hwnd(), SW_SHOWNA);
    ::InvalidateRect(hwnd(), nullptr, TRUE);
    ::InvalidateRect(edit_, nullptr, TRUE);
    ::SetFocus(edit_);
    if (!wasOpen) {
        // The caret goes behind the last character on a first opening only; a change of style must
        // not move it while the user types.
        const LRESULT end = ::GetWindowTextLengthW(edit_);
        ::SendMessageW(edit_, EM_SETSEL, end, end);
    }
}

void TextEntryControl::setFont(int pixelHeight, bool cjk) {
    LOGFONTW logFont = textFontOfHeight(pixelHeight, cjk);
    unique_hfont font(::CreateFontIndirectW(&logFont));
    // When no font can be made, the old one stays in use and `cjkFont_` keeps its value, so the
    // next change of text tries again.
    if (!font) return;
    ::SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    // The old font is released here, after the control has been given the new one.
    font_ = std::move(font);
    cjkFont_ = cjk;
}

// The first Chinese character typed, or the last one deleted, changes the family.
void TextEntryControl::onTextChanged() {
    // Typing the first Chinese character after "abc" makes the two sides differ and switches the
    // font; further ones leave it alone. The new family has other widths, hence the second fit.
    if (holdsCjk(typedText()) != cjkFont_) {
        setFont(style_.pixelHeight, !cjkFont_);
        fitToText();
    }
    ::InvalidateRect(edit_, nullptr, TRUE);
}

// What the parent's controls beneath show now, from their own buffers, so that
// the frame seems clear; whatever lies above the window on screen, a pin or a
// notification, stays out of it.
void TextEntryControl::takeBackground() {
    // Cleared first, so that each early return leaves no background and painting uses the plain
    // window colour.
    background_.reset();
    beneath_.reset();
    HWND parent = ::GetParent(hwnd());
    RECT client{};
    if (!::GetClientRect(parent, &client) || client.right <= 0 || client.bottom <= 0) return;
    unique_hdc_window window(parent);
    unique_hdc_mem copy(::CreateCompatibleDC(window.get()));
    // Made from the window's device context: a fresh memory context holds a monochrome bitmap and
    // would give a bitmap without colour.
    unique_hbitmap bitmap(::CreateCompatibleBitmap(window.get(), client.right, client.bottom));
    if (!window || !copy || !bitmap) return;
    {
        // The inner block ends the selection, so that the bitmap is out of the device context
        // before the brush is made from it.
        unique_select_object selection(copy.get(), bitmap.get());
        ::SendMessageW(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(copy.get()), 0);
        // From the bottom of the stack up, as the controls lie on screen.
        for (HWND child = ::GetWindow(hwnd(), GW_HWNDLAST); child;
             child = ::GetWindow(child, GW_HWNDPREV)) {
            // The host itself is skipped, so the box never becomes part of its own background.
            if (child != hwnd() && ::IsWindowVisible(child)) printClient(child, parent, copy.get());
        }
    }
    background_.reset(::CreatePatternBrush(bitmap.get()));
    beneath_ = std::move(bitmap);
}

void TextEntryControl::fitToText() {
    const std::wstring text = typedText();
    unique_hdc_window dc(edit_);
    if (!dc) return;
    // Measuring uses the font selected into the device context, so it must be the one the edit
    // control draws with.
    unique_select_object selection(dc.get(), font_.get());
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc.get(), &metrics);
    const std::vector<std::wstring_view> lines = textLines(text);
    // The widest line sets the width. Empty lines add nothing here but still count for the height.
    int widest = 0;
    for (std::wstring_view line : lines) {
        SIZE extent{};
        if (!line.empty() &&
            ::GetTextExtentPoint32W(dc.get(), line.data(), static_cast<int>(line.size()), &extent))
            widest = std::max(widest, static_cast<int>(extent.cx));
    }
    // One em to spare, so that the next character never scrolls the text.
    const int width = widest + std::max(style_.pixelHeight, 2);
    // Empty text still gets the height of one line. With a widest line of 100, a pixel height of
    // 20 and two lines of 24, the text area is 120x48 and the host 124x52, placed 2 pixels up and
    // left of the style's point so that the frame lies outside the text.
    const int height = std::max(1, static_cast<int>(lines.size())) * metrics.tmHeight;
    ::SetWindowPos(hwnd(), HWND_TOP, style_.left - kFramePadding, style_.top - kFramePadding,
                   width + 2 * kFramePadding, height + 2 * kFramePadding, SWP_NOACTIVATE);
    // The first character goes exactly where drawn text starts, whatever
    // offset the edit control keeps before it.
    const POINT offset = firstCharacterOffset();
    ::SetWindowPos(edit_, nullptr, kFramePadding - offset.x, kFramePadding - offset.y,
                   width + offset.x, height + offset.y, SWP_NOZORDER | SWP_NOACTIVATE);
}

POINT TextEntryControl::firstCharacterOffset() {
    // An empty box has no character to ask about, so the offset last measured is used. The scroll
    // back to the start comes first because the position is given relative to what is scrolled
    // into view.
    if (::GetWindowTextLengthW(edit_) > 0) {
        ::SendMessageW(edit_, EM_LINESCROLL, static_cast<WPARAM>(-0x7FFF), -0x7FFF);
        const LRESULT first = ::SendMessageW(edit_, EM_POSFROMCHAR, 0, 0);
        if (first != -1) {
            // The two halves are signed 16-bit values; without the casts an offset of -1 would
            // read as 65535.
            textOffset_ = {static_cast<short>(LOWORD(first)), static_cast<short>(HIWORD(first))};
        }
    }
    return textOffset_;
}

std::wstring TextEntryControl::typedText() const {
    const int length = ::GetWindowTextLengthW(edit_);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    // The buffer has room for the terminating null, and the resize cuts it off again.
    text.resize(static_cast<std::size_t>(::GetWindowTextW(edit_, text.data(), length + 1)));
    return withLineFeeds(std::move(text));
}

void TextEntryControl::finish(bool committed) {
    // A second call, such as one made while the first is still closing the box, ends here once
    // `open_` is cleared, so a handler runs once per opening.
    if (!open_) return;
    // Before the text is read, so that on a commit what is still being composed is part of it.
    dropComposition(committed);
    // Cleared before the focus moves: the loss of focus below would otherwise post another commit.
    open_ = false;
    composing_ = false;
    // Read before the edit control is emptied further down.
    const std::wstring text = typedText();
    HWND root = ::GetAncestor(hwnd(), GA_ROOT);
    // Focus is moved only when the box has it, so that closing does not take the keyboard from
    // another control.
    if (::GetFocus() == edit_) ::SetFocus(root);
    ::ShowWindow(hwnd(), SW_HIDE);
    ::SetWindowTextW(edit_, L"");
    background_.reset();
    beneath_.reset();
    // The handler runs when the box is already hidden and empty, and it gets the copy of the text
    // taken above.
    deliverEvent(root, [&] {
        if (committed && form_.textEntry.onCommitted) form_.textEntry.onCommitted(text);
        if (!committed && form_.textEntry.onCancelled) form_.textEntry.onCancelled();
    });
}

LRESULT CALLBACK TextEntryControl::editProcedure(HWND edit, UINT message, WPARAM wParam,
                                                 LPARAM lParam) noexcept {
    auto* self = static_cast<TextEntryControl*>(::GetPropW(edit, kEntryProperty));
    if (!self) return ::DefWindowProcW(edit, message, wParam, lParam);
    return self->onEditMessage(message, wParam, lParam);
}

LRESULT TextEntryControl::onEditMessage(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    switch (message) {
        case WM_KEYDOWN:
            // While the input method composes, Enter, Escape and the other keys are its own and
            // must not close the box.
            if (!composing() && onEditKey(wParam)) return 0;
            break;
        case WM_CHAR:
            // A key handled at WM_KEYDOWN still produces its WM_CHAR, which would reach the
            // control as a stray character.
            if (isShortcutCharacter(static_cast<wchar_t>(wParam))) return 0;
            if (composing() && isEntryCharacter(static_cast<wchar_t>(wParam))) return 0;
            break;
        case WM_IME_STARTCOMPOSITION:
        case WM_IME_COMPOSITION:
        case WM_IME_CHAR:
        case WM_IME_ENDCOMPOSITION:
            return onCompositionMessage(message, wParam, lParam);
        case WM_KILLFOCUS: {
            // The control deals with its loss of focus first, so that its caret is gone before the
            // commit is considered.
            LRESULT result = ::CallWindowProcW(editDefault_, edit_, message, wParam, lParam);
            onEditFocusLost(reinterpret_cast<HWND>(wParam));
            return result;
        }
        case WM_NCDESTROY: {
            // Kept in a local because the message still has to reach the control after the object
            // has let go of it. Clearing `edit_` stops later use of the dead handle.
            WNDPROC original = editDefault_;
            ::RemovePropW(edit_, kEntryProperty);
            ::SetWindowLongPtrW(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
            HWND edit = std::exchange(edit_, nullptr);
            return ::CallWindowProcW(original, edit, message, wParam, lParam);
        }
    }
    return ::CallWindowProcW(editDefault_, edit_, message, wParam, lParam);
}

bool TextEntryControl::onEditKey(WPARAM key) {
    const int keys = heldModifiers();
    const bool ctrl = keys & kCtrlKey, shift = keys & kShiftKey, alt = keys & kAltKey;
    // Alt is ruled out because AltGr is reported as Ctrl and Alt together and is used to type
    // characters. Shift makes no difference here.
    if (key == VK_RETURN && ctrl && !alt) {
        commit();
        return true;
    }
    if (key == VK_ESCAPE && !ctrl && !shift && !alt) {
        cancel();
        return true;
    }
    // Undo while typing takes back the box's last change; with none, the box.
    if (key == 'Z' && ctrl && !shift && !alt) {
        if (::SendMessageW(edit_, EM_CANUNDO, 0, 0))
            ::SendMessageW(edit_, EM_UNDO, 0, 0);
        else
            cancel();
        return true;
    }
    if (key == 'A' && ctrl && !shift && !alt) {
        ::SendMessageW(edit_, EM_SETSEL, 0, -1);
        return true;
    }
    return false;
}

// As typed characters, so that the box breaks lines and keeps its undo as for keys.
void TextEntryControl::typeIn(std::wstring_view text) {
    // Sent straight to the control's former procedure, past the filters of `onEditMessage`, which
    // would drop digits, spaces and Enter during a composition. The final 1 is the repeat count.
    for (wchar_t character : text) ::CallWindowProcW(editDefault_, edit_, WM_CHAR, character, 1);
}

// Another control of the same window taking the keyboard commits; another
// program's window taking it leaves the box open for the return.
void TextEntryControl::onEditFocusLost(HWND gainer) {
    // `gainer` is null when the focus goes to no window or to one of another thread, as when the
    // user switches programs.
    if (!open_ || !gainer || !hwnd()) return;
    // The commit is posted and not run here, so that the change of focus is complete before the
    // box closes and moves the focus itself.
    if (::GetAncestor(gainer, GA_ROOT) != ::GetAncestor(hwnd(), GA_ROOT)) return;
    ::PostMessageW(hwnd(), kMsgCommitTextEntry, opening_, 0);
}

HBRUSH TextEntryControl::onColorEdit(HDC dc) {
    ::SetTextColor(dc, RGB(style_.color.red, style_.color.green, style_.color.blue));
    // Without a copied background the text is drawn on the window colour.
    if (!background_) return ::GetSysColorBrush(COLOR_WINDOW);
    ::SetBkMode(dc, TRANSPARENT);
    POINT host = positionInParent(hwnd());
    ::SetBrushOrgEx(dc, -(host.x + kFramePadding), -(host.y + kFramePadding), nullptr);
    // The control only fills with the brush; `background_` still owns it.
    return background_.get();
}

void TextEntryControl::onPaint() {
    unique_paint paint(hwnd());
    RECT frame{};
    ::GetClientRect(hwnd(), &frame);
    if (background_) {
        // The pattern starts at the parent's corner, so its origin is moved back by the host's
        // position: with the host at 100,50 the origin is -100,-50, and the host's first pixel
        // shows the parent's pixel 100,50.
        POINT host = positionInParent(hwnd());
        ::SetBrushOrgEx(paint.dc(), -host.x, -host.y, nullptr);
        ::FillRect(paint.dc(), &frame, background_.get());
    } else {
        ::FillRect(paint.dc(), &frame, ::GetSysColorBrush(COLOR_WINDOW));
    }
    unique_hpen pen(::CreatePen(PS_DOT, 1, RGB(128, 128, 128)));
    // Declared after the pen and so destroyed before it, which puts the old pen back before this
    // one is deleted. The null brush below keeps the rectangle from filling the background just
    // painted.
    unique_select_object selectedPen(paint.dc(), pen.get());
    unique_select_object selectedBrush(paint.dc(), ::GetStockObject(NULL_BRUSH));
    ::Rectangle(paint.dc(), frame.left, frame.top, frame.right, frame.bottom);
}

LRESULT TextEntryControl::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    switch (message) {
        case WM_COMMAND:
            // EN_UPDATE comes before the control redraws and EN_CHANGE after it, so the box
            // already has its new size when the new text is drawn.
            if (reinterpret_cast<HWND>(lParam) == edit_ && HIWORD(wParam) == EN_UPDATE) fitToText();
            if (reinterpret_cast<HWND>(lParam) == edit_ && HIWORD(wParam) == EN_CHANGE)
                onTextChanged();
            return 0;
        case WM_CTLCOLOREDIT:
            return reinterpret_cast<LRESULT>(onColorEdit(reinterpret_cast<HDC>(wParam)));
        case WM_ERASEBKGND:
            // Painting fills the whole host, so erasing first would only flicker.
            return 1;
        case WM_PAINT:
            onPaint();
            return 0;
        case kMsgCommitTextEntry:
            // The box may have closed, or closed and opened again, while the message waited: a
            // commit posted in opening 3 does nothing once opening 4 is shown.
            if (open_ && static_cast<unsigned>(wParam) == opening_) commit();
            return 0;
    }
    return defaultProc(message, wParam, lParam);
}

}  // namespace win32
