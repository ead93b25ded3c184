#include "platform/win32/controls/control.h"

#include "platform/win32/controls/canvas_control.h"
#include "platform/win32/controls/file_dialog_control.h"
#include "platform/win32/controls/label_control.h"
#include "platform/win32/controls/mark_view.h"
#include "platform/win32/controls/picture_box.h"
#include "platform/win32/controls/text_box_control.h"
#include "platform/win32/controls/text_entry_control.h"
#include "platform/win32/controls/toolbar_control.h"
#include "platform/win32/controls/zoomed_picture.h"
#include "platform/win32/display/dpi.h"
#include "platform/win32/foundation/fatal_error.h"
#include "texts/platform_texts.h"

namespace win32 {

std::unique_ptr<Control> makeControl(const ControlForm& form) {
    switch (form.kind) {
        case ControlKind::label:
            return std::make_unique<LabelControl>(form);
        case ControlKind::pictureBox:
            return std::make_unique<PictureBox>(form);
        case ControlKind::fileDialog:
            return std::make_unique<FileDialogControl>(form);
        case ControlKind::canvas:
            return std::make_unique<CanvasControl>(form);
        case ControlKind::markView:
            return std::make_unique<MarkView>(form);
        case ControlKind::toolbar:
            return std::make_unique<ToolbarControl>(form);
        case ControlKind::textEntry:
            return std::make_unique<TextEntryControl>(form);
        case ControlKind::zoomedPicture:
            return std::make_unique<ZoomedPicture>(form);
        case ControlKind::textBox:
            return std::make_unique<TextBoxControl>(form);
    }
    fatalError(texts::kUnknownControlKind);
}

void Control::applyDpi(int dpi) {
    if (!hwnd()) return;
    // Scales from the form's own bounds, not from the window's present ones, so that rounding does
    // not build up over several DPI changes.
    Bounds b = scaleToDpi(form_.bounds, dpi);
    ::SetWindowPos(hwnd(), nullptr, b.left, b.top, b.width, b.height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

int Control::dockedHeight(int, int dpi) const {
    return scaleToDpi(form_.bounds.height, dpi);
}

void registerClassOnce(const wchar_t* name, WNDPROC procedure, UINT style) {
    WNDCLASSEXW existing{sizeof(existing)};
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    // Registering a name twice in one module fails, so a class already there is kept as it is,
    // with the procedure and style of its first registration.
    if (::GetClassInfoExW(instance, name, &existing)) return;
    WNDCLASSEXW windowClass{sizeof(windowClass)};
    windowClass.style = style;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name;
    if (!::RegisterClassExW(&windowClass)) fatalLastError(L"RegisterClassExW");
}

int heldModifiers() {
    int keys = 0;
    // GetKeyState sets the high bit while a key is down, which makes the result negative; the low
    // bit is only the toggle state.
    if (::GetKeyState(VK_CONTROL) < 0) keys |= kCtrlKey;
    if (::GetKeyState(VK_SHIFT) < 0) keys |= kShiftKey;
    if (::GetKeyState(VK_MENU) < 0) keys |= kAltKey;
    return keys;
}

int pointerKeys(WPARAM wParam) {
    // Mouse messages carry Ctrl and Shift in wParam but have no flag for Alt, so Alt alone is
    // taken from the keyboard state.
    int keys = heldModifiers() & kAltKey;
    if (wParam & MK_CONTROL) keys |= kCtrlKey;
    if (wParam & MK_SHIFT) keys |= kShiftKey;
    return keys;
}

namespace {

struct PointerMessage {
    UINT message;
    PointerHandler ControlForm::*handler;
};

constexpr PointerMessage kPointerMessages[] = {
    {WM_MOUSEMOVE, &ControlForm::onPointerMove},  {WM_LBUTTONDOWN, &ControlForm::onLeftPress},
    {WM_LBUTTONUP, &ControlForm::onLeftRelease},  {WM_LBUTTONDBLCLK, &ControlForm::onDoubleClick},
    {WM_RBUTTONDOWN, &ControlForm::onRightPress}, {WM_MBUTTONDOWN, &ControlForm::onMiddlePress},
};

}  // namespace

PointerHandler pointerHandlerFor(const ControlForm& form, UINT message) {
    // Gives the form's handler, which may itself be empty, or an empty one for a message not in
    // the table; callers must test it before calling.
    for (const PointerMessage& pointer : kPointerMessages)
        if (pointer.message == message) return form.*pointer.handler;
    return nullptr;
}

void LeftDrag::follow(HWND hwnd, UINT message, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN:
            held_ = true;
            last_ = lParam;
            ::SetCapture(hwnd);
            break;
        case WM_MOUSEMOVE:
            if (held_) last_ = lParam;
            break;
        case WM_LBUTTONUP:
            // Ended here, not by the capture's loss that the release causes.
            held_ = false;
            // Capture may have passed to another window meanwhile, and that one must keep it.
            if (::GetCapture() == hwnd) ::ReleaseCapture();
            break;
    }
}

// Giving the pointer back sends WM_CAPTURECHANGED, which ends the drag.
bool LeftDrag::cutShort(HWND hwnd, UINT message, LPARAM lParam) {
    if (message == WM_CANCELMODE) {
        if (::GetCapture() == hwnd) ::ReleaseCapture();
        // Not reported here: the release above has already brought WM_CAPTURECHANGED back through
        // this method, and true from both would end the drag twice.
        return false;
    }
    // From here lParam is read as the window gaining the capture, so WM_CAPTURECHANGED is the only
    // other message to pass in. Capture going to the same window again ends nothing.
    if (!held_ || reinterpret_cast<HWND>(lParam) == hwnd) return false;
    held_ = false;
    return true;
}

// Gives the keys in the form of a mouse message's wParam, for use where no such message is at
// hand. Alt is left out, as pointerKeys reads it itself.
WPARAM LeftDrag::heldKeys() {
    WPARAM keys = 0;
    if (::GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
    if (::GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
    return keys;
}

COLORREF colorRef(Rgb color) {
    return RGB(color.red, color.green, color.blue);
}

COLORREF colorRef(const std::optional<Rgb>& background) {
    return background ? colorRef(*background) : ::GetSysColor(COLOR_BTNFACE);
}

}  // namespace win32
