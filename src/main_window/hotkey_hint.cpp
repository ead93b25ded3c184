/*
 * Builds the text of the empty picture box from the hotkey table, the held flags and the system's
 * snipping setting. One pass sorts the hotkeys into three groups: held capture keys, joined into
 * one opening sentence, held keys that do something else, and keys the window lacks. The groups
 * are put together in that order, whatever order the table has.
 */
#include "main_window/hotkey_hint.h"

#include "texts/program_texts.h"

namespace {

std::wstring keyName(const HotkeyForm& hotkey) {
    std::wstring name;
    if (hotkey.ctrl) name += L"Ctrl+";
    if (hotkey.alt) name += L"Alt+";
    if (hotkey.shift) name += L"Shift+";
    switch (hotkey.key) {
        case HotkeyKey::printScreen:
            return name + L"PrintScreen";
        case HotkeyKey::letterA:
            return name + L"A";
        case HotkeyKey::letterT:
            return name + L"T";
    }
    // Reached only by a key without a case above; the result is then just the modifiers, such as
    // "Ctrl+".
    return name;
}

bool isPlainPrintScreen(const HotkeyForm& hotkey) {
    return hotkey.key == HotkeyKey::printScreen && !hotkey.ctrl && !hotkey.alt && !hotkey.shift;
}

// Windows 10 keeps the switch under Ease of Access, 11 under Accessibility.
std::wstring_view keyboardSettings(PrintScreenSnipping snipping) {
    return snipping == PrintScreenSnipping::onWindows11 ? texts::kKeyboardSettingsWindows11
                                                        : texts::kKeyboardSettingsWindows10;
}

// The system is named only for PrintScreen without modifiers. Shift+PrintScreen takes the second
// wording even while snipping is on.
std::wstring takenLine(const HotkeyForm& hotkey, PrintScreenSnipping snipping) {
    if (isPlainPrintScreen(hotkey) && snipping != PrintScreenSnipping::off)
        return keyName(hotkey) + texts::kHintTakenBySnipping +
               std::wstring(keyboardSettings(snipping)) + texts::kHintTurnOffSnipping;
    std::wstring line = keyName(hotkey) + texts::kHintTakenByOther;
    if (!hotkey.usualHolder.empty())
        line +=
            texts::kHintForExample + std::wstring(hotkey.usualHolder) + texts::kHintForExampleEnd;
    return line;
}

}  // namespace

std::wstring hotkeyHint(std::span<const HotkeyForm> hotkeys, const std::vector<bool>& held,
                        PrintScreenSnipping snipping) {
    std::wstring keys;
    std::wstring others;
    std::wstring taken;
    for (std::size_t i = 0; i < hotkeys.size(); ++i) {
        // An index past the end of `held` counts as a key not held, so it lands in `taken`.
        if (i < held.size() && held[i] && !hotkeys[i].does.empty()) {
            others += L"\n" + std::wstring(texts::kHintPress) + keyName(hotkeys[i]) + L" " +
                      std::wstring(hotkeys[i].does);
        } else if (i < held.size() && held[i]) {
            keys += (keys.empty() ? L"" : texts::kHintOr) + keyName(hotkeys[i]);
        } else {
            taken += L"\n" + takenLine(hotkeys[i], snipping);
        }
    }
    // `others` and `taken` start each of their lines with a line break, so the three parts join
    // without separators.
    std::wstring first = keys.empty() ? texts::kHintCaptureFromMenu
                                      : texts::kHintPress + keys + texts::kHintToCapture;
    return first + others + taken;
}
