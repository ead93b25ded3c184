/*
 * Registers a window's hotkeys with the system and turns a pressed key's id back into its handler.
 * The forms, registrations and held flags are parallel lists sharing one index, and the id is that
 * index plus one. Registering resets all three and then makes the same attempt that a later retake
 * repeats for the keys still missing.
 */
#include "platform/win32/windowing/global_hotkeys.h"

#include <string_view>

namespace win32 {

namespace {

UINT virtualKey(HotkeyKey key) {
    switch (key) {
        case HotkeyKey::printScreen:
            return VK_SNAPSHOT;
        case HotkeyKey::letterA:
            return 'A';
        case HotkeyKey::letterT:
            return 'T';
    }
    return 0;
}

UINT modifiers(const HotkeyForm& form) {
    // Held down, a key starts one capture, not one per repeat.
    UINT flags = MOD_NOREPEAT;
    if (form.ctrl) flags |= MOD_CONTROL;
    if (form.alt) flags |= MOD_ALT;
    if (form.shift) flags |= MOD_SHIFT;
    return flags;
}

// Dialogs and message boxes are of the dialog class, open menus of the menu
// class; either means a modal loop of this thread is running.
BOOL CALLBACK findModalWindow(HWND window, LPARAM found) {
    // A longer class name is cut to 15 characters, which still cannot equal either six-character
    // name compared below.
    wchar_t name[16]{};
    if (!::IsWindowVisible(window) || !::GetClassNameW(window, name, 16)) return TRUE;
    std::wstring_view className(name);
    if (className != L"#32770" && className != L"#32768") return TRUE;
    *reinterpret_cast<bool*>(found) = true;
    // FALSE ends the enumeration, as one such window is enough.
    return FALSE;
}

bool modalLoopRunning() {
    bool found = false;
    ::EnumThreadWindows(::GetCurrentThreadId(), findModalWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

bool sameKey(const HotkeyForm& a, const HotkeyForm& b) {
    return a.key == b.key && a.ctrl == b.ctrl && a.alt == b.alt && a.shift == b.shift;
}

}  // namespace

void GlobalHotkeys::registerFor(HWND window, std::span<const HotkeyForm> hotkeys,
                                HeldElsewhere heldByProgram) {
    window_ = window;
    // Only a view is kept, so the caller's array must outlive the registration.
    forms_ = hotkeys;
    // Without the clear, resize would keep old entries, and retake would skip their indexes as
    // already registered.
    registered_.clear();
    registered_.resize(hotkeys.size());
    held_.assign(hotkeys.size(), false);
    retake(heldByProgram);
}

void GlobalHotkeys::retake(HeldElsewhere heldByProgram) {
    for (std::size_t i = 0; i < forms_.size(); ++i) {
        if (registered_[i]) continue;
        int id = static_cast<int>(i) + 1;
        if (::RegisterHotKey(window_, id, modifiers(forms_[i]), virtualKey(forms_[i].key))) {
            registered_[i] = unique_hotkey(window_, id);
            held_[i] = true;
        } else if (!held_[i]) {
            // A flag only goes from false to true here: a key once counted as held stays so, even
            // if it cannot be registered now.
            held_[i] = heldByProgram(forms_[i]);
        }
    }
}

bool GlobalHotkeys::holdsAny() const {
    for (const unique_hotkey& key : registered_)
        if (key) return true;
    return false;
}

bool GlobalHotkeys::holds(const HotkeyForm& hotkey) const {
    for (std::size_t i = 0; i < forms_.size(); ++i)
        if (registered_[i] && sameKey(forms_[i], hotkey)) return true;
    return false;
}

Handler GlobalHotkeys::handlerFor(HWND window, WPARAM id) const {
    // With two forms the ids 1 and 2 pass; after releaseAll the list is empty, so every id gives
    // null.
    if (id < 1 || id > forms_.size()) return nullptr;
    if (!::IsWindowEnabled(window) || modalLoopRunning()) return nullptr;
    return forms_[id - 1].onPressed;
}

}  // namespace win32
