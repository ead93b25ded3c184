#include "main_window/hotkey_hint.h"

namespace {

std::wstring keyName(const HotkeyForm& hotkey) {
    std::wstring name;
    if (hotkey.ctrl) name += L"Ctrl+";
    if (hotkey.alt) name += L"Alt+";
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
    return hotkey.key == HotkeyKey::printScreen && !hotkey.ctrl && !hotkey.alt;
}

std::wstring takenLine(const HotkeyForm& hotkey, bool systemSnippingOnPrintScreen) {
    if (isPlainPrintScreen(hotkey) && systemSnippingOnPrintScreen)
        return keyName(hotkey) +
               L" 已被 Windows 的截图工具占用（可在 设置 → 辅助功能 → 键盘 "
               L"中关闭“使用 Print Screen 键打开屏幕截图”）";
    std::wstring line = keyName(hotkey) + L" 已被其他程序占用";
    if (!hotkey.usualHolder.empty()) line += L"（例如 " + std::wstring(hotkey.usualHolder) + L"）";
    return line;
}

}  // namespace

std::wstring hotkeyHint(std::span<const HotkeyForm> hotkeys, const std::vector<bool>& held,
                        bool systemSnippingOnPrintScreen) {
    std::wstring keys;
    std::wstring others;
    std::wstring taken;
    for (std::size_t i = 0; i < hotkeys.size(); ++i) {
        if (i < held.size() && held[i] && !hotkeys[i].does.empty()) {
            others += L"\n按 " + keyName(hotkeys[i]) + L" " + std::wstring(hotkeys[i].does);
        } else if (i < held.size() && held[i]) {
            keys += (keys.empty() ? L"" : L" 或 ") + keyName(hotkeys[i]);
        } else {
            taken += L"\n" + takenLine(hotkeys[i], systemSnippingOnPrintScreen);
        }
    }
    std::wstring first = keys.empty() ? L"从“菜单”中选“进行截图”截图" : L"按 " + keys + L" 截图";
    return first + others + taken;
}
