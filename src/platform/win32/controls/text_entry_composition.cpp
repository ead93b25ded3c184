// The input method's composition in a text entry: the composition itself is
// the input method's, its result is typed into the box at once, and a box
// that closes takes what is still composed as shown.

#include "platform/win32/controls/text_entry_control.h"

#include <string>

#include "platform/win32/display/message_font.h"

namespace win32 {

namespace {

constexpr LPARAM kResultFlags =
    GCS_RESULTSTR | GCS_RESULTREADSTR | GCS_RESULTCLAUSE | GCS_RESULTREADCLAUSE;

// `which` of the context's strings; its length is given in bytes.
std::wstring compositionString(HIMC context, DWORD which) {
    const LONG bytes = ::ImmGetCompositionStringW(context, which, nullptr, 0);
    if (bytes <= 0) return {};
    std::wstring text(static_cast<std::size_t>(bytes) / sizeof(wchar_t), L'\0');
    const LONG read = ::ImmGetCompositionStringW(context, which, text.data(), bytes);
    text.resize(read > 0 ? static_cast<std::size_t>(read) / sizeof(wchar_t) : 0);
    return text;
}

}  // namespace

bool TextEntryControl::composing() const {
    if (composing_) return true;
    unique_himc context(edit_);
    return context && ::ImmGetCompositionStringW(context.get(), GCS_COMPSTR, nullptr, 0) > 0;
}

LRESULT TextEntryControl::onCompositionMessage(UINT message, WPARAM wParam,
                                               LPARAM lParam) noexcept {
    switch (message) {
        case WM_IME_STARTCOMPOSITION: {
            LRESULT result = ::CallWindowProcW(editDefault_, edit_, message, wParam, lParam);
            onCompositionStarted();
            return result;
        }
        // The composition itself is left to the default input method window,
        // which shows it at the caret; Wine's edit control would also type it
        // into the text and move the caret back to where it started.
        case WM_IME_COMPOSITION:
            if (lParam & GCS_RESULTSTR) {
                takeCompositionResult();
                lParam &= ~kResultFlags;
                if (!lParam) return 0;
            }
            return ::DefWindowProcW(edit_, message, wParam, lParam);
        case WM_IME_CHAR:
            if (open_) typeIn(std::wstring(1, static_cast<wchar_t>(wParam)));
            return 0;
        case WM_IME_ENDCOMPOSITION:
            composing_ = false;
            break;
    }
    return ::CallWindowProcW(editDefault_, edit_, message, wParam, lParam);
}

// Keys an input method takes while it composes: they pick and confirm candidates.
bool TextEntryControl::isEntryCharacter(wchar_t character) const {
    return character == L'\r' || character == 0x1B || character == L' ' ||
           (character >= L'0' && character <= L'9');
}

// The result read at once and typed in, where the edit control would take it
// later as characters from the queue, after the composition has ended or the
// box has closed, and where digits, space and Enter would pass for the input
// method's keys.
void TextEntryControl::takeCompositionResult() {
    unique_himc context(edit_);
    if (context && open_) typeIn(compositionString(context.get(), GCS_RESULTSTR));
}

void TextEntryControl::onCompositionStarted() {
    composing_ = true;
    unique_himc context(edit_);
    if (!context) return;
    COMPOSITIONFORM place{};
    place.dwStyle = CFS_POINT;
    if (::GetCaretPos(&place.ptCurrentPos)) ::ImmSetCompositionWindow(context.get(), &place);
    // What an input method composes here is Chinese, or becomes so.
    LOGFONTW font = textFontOfHeight(style_.pixelHeight, true);
    ::ImmSetCompositionFontW(context.get(), &font);
}

// What the input method still composes is taken as shown and its composition
// dropped: asked to complete instead, it would hand the result over later,
// through the queue, to a box already closed.
void TextEntryControl::dropComposition(bool typeItIn) {
    if (unique_himc context(edit_); context) {
        const std::wstring composed = compositionString(context.get(), GCS_COMPSTR);
        ::ImmNotifyIME(context.get(), NI_COMPOSITIONSTR, CPS_CANCEL, 0);
        if (typeItIn) typeIn(composed);
    }
}

}  // namespace win32
