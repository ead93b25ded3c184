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
    // `heldByProgram` tells whether another window of the program holds a key.
    using HeldElsewhere = bool (*)(const HotkeyForm& hotkey);
    void registerFor(HWND window, std::span<const HotkeyForm> hotkeys, HeldElsewhere heldByProgram);
    // Tries again the keys another window of the program held, as it has let
    // them go.
    void retake(HeldElsewhere heldByProgram);
    void releaseAll() {
        registered_.clear();
        forms_ = {};
    }
    // Whether this window holds the same key as `hotkey` now.
    bool holds(const HotkeyForm& hotkey) const;
    bool holdsAny() const;
    // In form order, whether each key was had at creation, here or by another
    // window of the program.
    const std::vector<bool>& held() const { return held_; }
    // The handler for a WM_HOTKEY of this window, or null when it must be
    // ignored: while the window is disabled by a dialog or a message box, or
    // while a dialog or menu of this thread is open.
    Handler handlerFor(HWND window, WPARAM id) const;

  private:
    HWND window_ = nullptr;
    std::span<const HotkeyForm> forms_;
    std::vector<unique_hotkey> registered_;
    std::vector<bool> held_;
};

}  // namespace win32
