#pragma once

// A menu's items as JSON: text, separator, id, state, the rectangle of each
// top-level item when asked (window coordinates need the menu's own process),
// and the items of submenus.

#include <windows.h>

#include <cstdio>
#include <string>

#include "json_text.h"

inline std::string menuItemsJson(HWND window, HMENU menu, bool withRects, int depth) {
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
        if (out.size() > 1) out += ",";
        out += "{\"text\":" + jsonString(text) + numbers;
        RECT rect{};
        if (withRects && GetMenuItemRect(window, menu, static_cast<UINT>(i), &rect)) {
            std::snprintf(numbers, sizeof numbers, ",\"rect\":[%ld,%ld,%ld,%ld]", rect.left,
                          rect.top, rect.right, rect.bottom);
            out += numbers;
        }
        if (info.hSubMenu && depth < 4)
            out += ",\"items\":" + menuItemsJson(window, info.hSubMenu, false, depth + 1);
        out += "}";
    }
    return out + "]";
}
