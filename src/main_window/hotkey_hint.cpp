#include "main_window/hotkey_hint.h"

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
    return name;
}

bool isPlainPrintScreen(const HotkeyForm& hotkey) {
    return hotkey.key == HotkeyKey::printScreen && !hotkey.ctrl && !hotkey.alt && !hotkey.shift;
}

// Windows 10 keeps the switch under Ease of Access, 11 under Accessibility.
std::wstring_view keyboardSettings(PrintScreenSnipping snipping) {
    return snipping == PrintScreenSnipping::onWindows11 ? L"设置 → 辅助功能 → 键盘"
                                                        : L"设置 → 轻松使用 → 键盘";
}

std::wstring takenLine(const HotkeyForm& hotkey, PrintScreenSnipping snipping) {
    if (isPlainPrintScreen(hotkey) && snipping != PrintScreenSnipping::off)
        return keyName(hotkey) + L" 已被 Windows 的截图工具占用（可在 " +
               std::wstring(keyboardSettings(snipping)) +
               L" 中关闭“使用 Print Screen 键打开屏幕截图”）";
    std::wstring line = keyName(hotkey) + L" 已被其他程序占用";
    if (!hotkey.usualHolder.empty()) line += L"（例如 " + std::wstring(hotkey.usualHolder) + L"）";
    return line;
}

}  // namespace

std::wstring hotkeyHint(std::span<const HotkeyForm> hotkeys, const std::vector<bool>& held,
                        PrintScreenSnipping snipping) {
    std::wstring keys;
    std::wstring others;
    std::wstring taken;
    for (std::size_t i = 0; i < hotkeys.size(); ++i) {
        if (i < held.size() && held[i] && !hotkeys[i].does.empty()) {
            others += L"\n按 " + keyName(hotkeys[i]) + L" " + std::wstring(hotkeys[i].does);
        } else if (i < held.size() && held[i]) {
            keys += (keys.empty() ? L"" : L" 或 ") + keyName(hotkeys[i]);
        } else {
            taken += L"\n" + takenLine(hotkeys[i], snipping);
        }
    }
    std::wstring first = keys.empty() ? L"从“菜单”中选“进行截图”截图" : L"按 " + keys + L" 截图";
    return first + others + taken;
}
