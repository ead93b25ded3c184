#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/print_screen_snipping.h"

// What the empty picture box says: the keys that start a capture, a line for
// each held key that does something else, then one line for each key the
// window could not have, saying who holds it. `held` gives, in form order,
// whether the window holds each hotkey; `snipping` whether the system takes
// PrintScreen, and where its setting is.
std::wstring hotkeyHint(std::span<const HotkeyForm> hotkeys, const std::vector<bool>& held,
                        PrintScreenSnipping snipping);
