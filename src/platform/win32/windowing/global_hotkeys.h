#pragma once

#include <windows.h>

#include <span>
#include <vector>

#include "platform/forms.h"
#include "platform/win32/foundation/unique_handles.h"

namespace win32 {

// A window's hotkeys, held from its creation to its destruction. A key that
// the system or another program already holds is left out, and the others
// still work.
class GlobalHotkeys {
  public:
    void registerFor(HWND window, std::span<const HotkeyForm> hotkeys);
    void releaseAll() { registered_.clear(); }
    // In form order, whether each key was had at creation.
    const std::vector<bool>& held() const { return held_; }
    // The handler for a WM_HOTKEY of this window, or null when it must be
    // ignored: while the window is disabled by a dialog or a message box, or
    // while a dialog or menu of this thread is open.
    Handler handlerFor(HWND window, WPARAM id) const;

  private:
    std::span<const HotkeyForm> forms_;
    std::vector<unique_hotkey> registered_;
    std::vector<bool> held_;
};

}  // namespace win32
