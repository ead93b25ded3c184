// The copy command's clipboard operation.

#include "platform/operations.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/transfer/clipboard.h"
#include "texts/platform_texts.h"

using namespace win32;

bool copyImage(const WindowForm& form, const ImageBytes& image) {
    OpenWindow* window = findWindow(form);
    if (image.empty() || !window || !window->hwnd()) return false;
    ClipboardResult result = putPictureOnClipboard(window->hwnd(), image.bytes());
    if (result.error == ERROR_SUCCESS) return true;
    std::wstring text = describeClipboardFailure(result);
    ::MessageBoxW(window->hwnd(), text.c_str(), texts::kCopyPictureCaption, MB_OK | MB_ICONERROR);
    return false;
}

bool clipboardHoldsPicture() {
    return clipboardOffersPicture();
}

PastedPicture pastedImage() {
    return readClipboardPicture();
}
