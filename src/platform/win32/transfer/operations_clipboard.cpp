// The copy command's clipboard operation.

#include "platform/operations.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/transfer/clipboard.h"
#include "texts/platform_texts.h"

using namespace win32;

namespace {

// True when copied; otherwise the user is told why.
bool copied(HWND owner, const ClipboardResult& result, const wchar_t* cannotCopy,
            const wchar_t* caption) {
    if (result.error == ERROR_SUCCESS) return true;
    // `cannotCopy` differs for pictures and text, so one function can report both kinds of
    // failure.
    std::wstring text = describeClipboardFailure(result, cannotCopy);
    ::MessageBoxW(owner, text.c_str(), caption, MB_OK | MB_ICONERROR);
    return false;
}

}  // namespace

// An empty image or a form without an open window returns false with no message, since nothing was
// tried; only a failed clipboard call is reported. The one window serves both the clipboard call
// and the message box.
bool copyImage(const WindowForm& form, const ImageBytes& image) {
    OpenWindow* window = findWindow(form);
    if (image.empty() || !window || !window->hwnd()) return false;
    return copied(window->hwnd(), putPictureOnClipboard(window->hwnd(), image.bytes()),
                  texts::kCannotCopyPicture, texts::kCopyPictureCaption);
}

// Unlike copyImage, empty text is not turned away here but handed on to putTextOnClipboard.
bool copyText(const WindowForm& form, std::wstring_view text) {
    OpenWindow* window = findWindow(form);
    if (!window || !window->hwnd()) return false;
    return copied(window->hwnd(), putTextOnClipboard(window->hwnd(), text), texts::kCannotCopyText,
                  texts::kCopyTextCaption);
}

bool clipboardHoldsPicture() {
    return clipboardOffersPicture();
}

PastedPicture pastedImage() {
    return readClipboardPicture();
}
