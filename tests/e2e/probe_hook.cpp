// Loaded by Wine into the program under test through a message hook that the
// probe sets: menus are local to their process under Wine, so only code inside
// that process can read a menu's texts and item rectangles.
//
// The probe posts the registered message below to a window of the program with
// a global atom naming the output file; the hook writes the window's menu (its
// menu bar, or the menu a "#32768" popup window shows) there as JSON.

#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/win32/unique_handles.h"

namespace {

std::string toUtf8(const wchar_t* text) {
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.resize(static_cast<size_t>(size - 1));
    return out;
}

std::string jsonString(const wchar_t* text) {
    std::string out = "\"";
    for (unsigned char c : toUtf8(text)) {
        if (c == '"' || c == '\\') out += '\\';
        if (c >= 0x20 || c == '"' || c == '\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        }
    }
    return out + "\"";
}

std::string itemsJson(HWND window, HMENU menu, bool withRects, int depth) {
    std::string out = "[";
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU | MIIM_ID;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) continue;
        wchar_t text[256] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
        char numbers[160];
        std::snprintf(numbers, sizeof numbers, ",\"separator\":%s,\"id\":%u,\"state\":%u",
                      (info.fType & MFT_SEPARATOR) ? "true" : "false", info.wID, info.fState);
        if (i) out += ",";
        out += "{\"text\":" + jsonString(text) + numbers;
        RECT rect{};
        if (withRects && GetMenuItemRect(window, menu, static_cast<UINT>(i), &rect)) {
            std::snprintf(numbers, sizeof numbers, ",\"rect\":[%ld,%ld,%ld,%ld]", rect.left,
                          rect.top, rect.right, rect.bottom);
            out += numbers;
        }
        if (info.hSubMenu && depth < 4)
            out += ",\"items\":" + itemsJson(window, info.hSubMenu, false, depth + 1);
        out += "}";
    }
    return out + "]";
}

bool isPopupMenuWindow(HWND window) {
    wchar_t name[16] = {};
    return GetClassNameW(window, name, 16) > 0 && lstrcmpW(name, L"#32768") == 0;
}

std::string menuJson(HWND window) {
    bool popup = isPopupMenuWindow(window);
    HMENU menu =
        popup ? reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0)) : GetMenu(window);
    if (!menu || !IsMenu(menu)) return "{\"items\":[]}";
    return "{\"items\":" + itemsJson(popup ? nullptr : window, menu, true, 0) + "}";
}

void writeAtomically(const std::wstring& path, const std::string& text) {
    std::wstring partial = path + L".part";
    {
        win32::unique_file file(CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr,
                                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return;
        DWORD written = 0;
        if (!WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
            return;
    }
    MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK
    probeGetMessageHook(int code, WPARAM removal, LPARAM message) {
    static const UINT dumpMenu = RegisterWindowMessageW(L"HuyouxingProbeDumpMenu");
    auto* msg = reinterpret_cast<MSG*>(message);
    if (code == HC_ACTION && removal == PM_REMOVE && dumpMenu && msg->message == dumpMenu) {
        wchar_t path[MAX_PATH] = {};
        if (GlobalGetAtomNameW(static_cast<ATOM>(msg->wParam), path, MAX_PATH))
            writeAtomically(path, menuJson(msg->hwnd));
        msg->message = WM_NULL;
    }
    return CallNextHookEx(nullptr, code, removal, message);
}
