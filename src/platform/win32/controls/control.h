#pragma once

#include <windows.h>

#include <memory>
#include <optional>

#include "platform/forms.h"

namespace win32 {

// One control instance of a window, built from its form.
class Control {
  public:
    explicit Control(const ControlForm& form) : form_(form) {}
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const ControlForm& form() const { return form_; }

    // Creates the control's own window, if it has one, inside `parent`, with the
    // form's bounds at `dpi`.
    virtual void create(HWND parent, int dpi) = 0;
    // Lays the control out again from its form at a new DPI.
    virtual void applyDpi(int dpi);
    // The control's window, or null for one with no visible part.
    virtual HWND hwnd() const = 0;
    // The height it takes docked along the top of a client area `width` wide.
    virtual int dockedHeight(int width, int dpi) const;
    // The width it needs to show all of itself in one row; 0 for any.
    virtual int naturalWidth() const { return 0; }

    // Has the keyboard when its window gets it with no control left holding it.
    virtual bool takesKeyboardFirst() const { return false; }
    // Answers WM_CTLCOLORSTATIC for a control drawn by a system class.
    virtual HBRUSH colorStatic(HDC) { return nullptr; }
    // What a key pressed in the window runs through this control, if anything;
    // `keys` as the forms count them; `typing` while a text entry has the key.
    virtual Handler commandForKey(WPARAM /*key*/, int /*keys*/, bool /*typing*/) const {
        return nullptr;
    }

  protected:
    const ControlForm& form_;
};

std::unique_ptr<Control> makeControl(const ControlForm& form);

// Registers a window class of this module once; fatal when that fails.
void registerClassOnce(const wchar_t* name, WNDPROC procedure, UINT style = 0);

COLORREF colorRef(Rgb color);
// An empty background is the system's button face.
COLORREF colorRef(const std::optional<Rgb>& background);

// The modifiers held now, as the forms count them (kCtrlKey, kShiftKey, kAltKey).
int heldModifiers();
// The same for a mouse message, whose own flags say Ctrl and Shift.
int pointerKeys(WPARAM wParam);

// The form's handler for a button or move message of the mouse; null for any
// other message and for one the form leaves out.
PointerHandler pointerHandlerFor(const ControlForm& form, UINT message);

// A left press takes the pointer, so that a drag is followed outside the
// control, and the release gives it back. The system may take the pointer
// first (Alt+Tab, the Windows key, Ctrl+Alt+Del, a consent prompt, a menu:
// WM_CANCELMODE, then WM_CAPTURECHANGED); the drag then ends as a release at
// the last point the control saw would end it.
class LeftDrag {
  public:
    // Before the message's handler runs.
    void follow(HWND hwnd, UINT message, LPARAM lParam);
    // On WM_CANCELMODE, which gives the pointer back, and WM_CAPTURECHANGED:
    // whether a drag was cut short, when its release is to be delivered at
    // `lastPoint()` with `heldKeys()`.
    bool cutShort(HWND hwnd, UINT message, LPARAM lParam);
    LPARAM lastPoint() const { return last_; }
    static WPARAM heldKeys();

  private:
    bool held_ = false;
    LPARAM last_ = 0;
};

}  // namespace win32
