#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/forms.h"
#include "platform/operations.h"
#include "platform/win32/controls/control.h"
#include "platform/win32/foundation/unique_handles.h"
#include "platform/win32/foundation/window_base.h"
#include "platform/win32/windowing/file_drop_target.h"
#include "platform/win32/windowing/global_hotkeys.h"
#include "platform/win32/windowing/menus.h"

namespace win32 {

// One instance of a window form with its controls and menus.
class TopLevelWindow : public WindowBase<TopLevelWindow> {
  public:
    explicit TopLevelWindow(const WindowForm& form);
    ~TopLevelWindow();

    const WindowForm& form() const { return form_; }
    WindowId id() const { return id_; }

    // Builds the window hidden, with its controls and menu bar; events are held
    // back until showAndActivate. Fatal when the window cannot be created.
    void create();
    // What the opener gives (when given), the created handler, then the
    // size-changed handler.
    void runCreationHandlers(const std::function<void()>& receive);
    void showAndActivate();
    void activate();
    void setBackground(Color color);

    void requestDestroy();
    bool destroyPending() const { return destroyPending_; }
    bool destroying() const { return destroying_; }
    // Hides the window, runs its will-be-destroyed handler when asked, destroys
    // it and its controls, and reports the completion to the runtime.
    void destroyNow(bool runHandlers);

    Control* findControl(const ControlForm& form) const;
    // What the controls docked at the top take of a client area `width` wide,
    // and the width they need to show all of themselves.
    int topDockHeight(int width) const;
    int topDockWidth() const;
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
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void onNcDestroy();
    void destroyWithOthersRequested();
    // False when it is already on its way out.
    bool startDestroying();
    // Runs the will-be-destroyed handler when asked and destroys the hidden window.
    void finishDestroying(bool runHandlers);
    void onActivate(WPARAM wParam);
    void onDpiChanged(int dpi, const RECT& suggested);
    void onCommand(WPARAM wParam, LPARAM lParam);
    void onHotkey(WPARAM id);
    bool onContextMenu(HWND clicked, LPARAM screenPoint);
    void trackPopup(const MenuForm& menu, POINT screenPoint);
    LRESULT onColorStatic(HDC dc, HWND control);
    void onEraseBackground(HDC dc);
    void setIcon();
    void dockControls();
    bool forwardWheel(UINT message, WPARAM wParam, LPARAM lParam);
    void stackControlsInFormOrder();

    const WindowForm& form_;
    WindowId id_;
    std::vector<std::unique_ptr<Control>> controls_;
    MenuCommands commands_;
    GlobalHotkeys hotkeys_;
    unique_hbrush background_;
    unique_drop_target dropTarget_;
    bool eventsHeld_ = true;
    bool destroyPending_ = false;
    bool destroying_ = false;
    bool completed_ = false;
};

}  // namespace win32
