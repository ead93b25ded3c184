#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/forms.h"
#include "platform/operations.h"
#include "platform/win32/controls/control.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/foundation/unique_handles.h"
#include "platform/win32/foundation/window_base.h"
#include "platform/win32/windowing/file_drop_target.h"
#include "platform/win32/windowing/global_hotkeys.h"
#include "platform/win32/windowing/menus.h"

namespace win32 {

// One instance of a window form with its controls and menus.
class TopLevelWindow : public WindowBase<TopLevelWindow>, public OpenWindow {
  public:
    explicit TopLevelWindow(const WindowForm& form);
    ~TopLevelWindow() override;

    HWND hwnd() const override { return WindowBase::hwnd(); }
    const WindowForm& form() const override { return form_; }
    WindowId id() const override { return id_; }

    // Builds the window hidden, with its controls and menu bar; events are held
    // back until showAndActivate. Fatal when the window cannot be created.
    void create();
    // What the opener gives (when given), the created handler, then the
    // size-changed handler.
    void runCreationHandlers(const std::function<void()>& receive);
    void showAndActivate();
    void activate();
    // The form's keepsSession may have changed.
    void sessionConditionChanged();
    void setBackground(Rgb color);

    void requestDestroy();
    bool destroyPending() const override { return destroyPending_; }
    bool destroying() const override { return destroying_; }
    void destroyNow(bool runHandlers) override;

    Control* findControl(const ControlForm& form) const override;
    int topDockHeight(int width) const override;
    int topDockWidth() const override;
    void popupMenu(const MenuForm& menu, int x, int y);
    // Runs the form's command for this key with the modifiers held now; false
    // when it has none. While `typing`, only the commands that take keys from
    // a text entry.
    bool runKeyCommand(WPARAM virtualKey, LPARAM flags, bool typing);
    const std::vector<bool>& heldHotkeys() const { return hotkeys_.held(); }
    bool holdsHotkey(const HotkeyForm& hotkey) const { return hotkeys_.holds(hotkey); }
    // Runs the form's dropped-file handler for a file dropped on the window.
    void fileDropped(std::wstring_view path);

  private:
    friend class WindowBase<TopLevelWindow>;
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    void onNcDestroy();
    void destroyWithOthersRequested();
    // False when it is already on its way out.
    bool startDestroying();
    // Runs the will-be-destroyed handler when asked and destroys the hidden window.
    void finishDestroying(bool runHandlers);
    void onActivate(WPARAM wParam);
    // True when the focus went back to the control that had it.
    bool keepFocusAcrossActivation(WPARAM wParam);
    bool giveFocusBack();
    void onDpiChanged(int dpi, const RECT& suggested);
    void onCommand(WPARAM wParam, LPARAM lParam);
    void onHotkey(WPARAM id);
    bool onContextMenu(HWND clicked, LPARAM screenPoint);
    void trackPopup(const MenuForm& menu, POINT screenPoint);
    LRESULT onColorStatic(HDC dc, HWND control);
    void onEraseBackground(HDC dc);
    void setIcon();
    void dockControls();
    LRESULT onQueryEndSession();
    void commitTyping();
    void letSessionEnd();
    void cancelControlsDrag();
    void stackControlsInFormOrder();

    const WindowForm& form_;
    WindowId id_;
    std::vector<std::unique_ptr<Control>> controls_;
    MenuCommands commands_;
    GlobalHotkeys hotkeys_;
    unique_hbrush background_;
    unique_drop_target dropTarget_;
    HWND focusedChild_ = nullptr;  // had the keyboard when the window was left
    bool eventsHeld_ = true;
    bool destroyPending_ = false;
    // A shutdown block reason is set for the window.
    bool sessionKept_ = false;
    bool destroying_ = false;
    bool completed_ = false;
};

// The message loop's keys that go to the window rather than the focused
// control (Esc closing, arrow nudges, key commands); true when one took it.
bool takenByWindowKeys(const MSG& message);

// Every open window is a top-level window; the windowing room's own view of one.
inline TopLevelWindow* topLevel(OpenWindow* window) {
    return static_cast<TopLevelWindow*>(window);
}

}  // namespace win32
