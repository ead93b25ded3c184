#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/forms.h"

// What the empty picture box says: the keys that start a capture, a line for
// each held key that does something else, then one line for each key the
// window could not have, saying who holds it. `held`
// gives, in form order, whether the window holds each hotkey.
std::wstring hotkeyHint(std::span<const HotkeyForm> hotkeys, const std::vector<bool>& held,
                        bool systemSnippingOnPrintScreen);
