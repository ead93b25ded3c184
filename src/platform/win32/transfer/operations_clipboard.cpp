// The copy command's clipboard operation.

#include "platform/operations.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/transfer/clipboard.h"

using namespace win32;

namespace {

// True when copied; otherwise the user is told why, `what` naming the thing.
bool copied(HWND owner, const ClipboardResult& result, std::wstring_view what) {
    if (result.error == ERROR_SUCCESS) return true;
    std::wstring text = describeClipboardFailure(result, what);
    std::wstring title = L"复制" + std::wstring(what);
    ::MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
    return false;
}

}  // namespace

bool copyImage(const WindowForm& form, const ImageBytes& image) {
    OpenWindow* window = findWindow(form);
    if (image.empty() || !window || !window->hwnd()) return false;
    return copied(window->hwnd(), putPictureOnClipboard(window->hwnd(), image.bytes()), L"图片");
}

bool copyText(const WindowForm& form, std::wstring_view text) {
    OpenWindow* window = findWindow(form);
    if (!window || !window->hwnd()) return false;
    return copied(window->hwnd(), putTextOnClipboard(window->hwnd(), text), L"文字");
}

bool clipboardHoldsPicture() {
    return clipboardOffersPicture();
}

ImageBytes pastedImage() {
    return readClipboardPicture();
}
