#pragma once

// The tools that a thread's tooltips know for one window: each tool's text and
// its rectangle on the window's client area. Read in the window's own process
// (the probe's hook, the benchmarks), where the tooltips' messages carry
// pointers.

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

struct TooltipTool {
    std::wstring text;
    RECT rect;  // on the window's client area
};

namespace tooltip_tools_detail {

struct Search {
    HWND window;
    std::vector<TooltipTool> tools;
};

inline BOOL CALLBACK addToolsOf(HWND tooltips, LPARAM search) {
    wchar_t name[32] = {};
    if (GetClassNameW(tooltips, name, 32) <= 0 || lstrcmpW(name, TOOLTIPS_CLASSW) != 0) return TRUE;
    auto* found = reinterpret_cast<Search*>(search);
    const int count = static_cast<int>(SendMessageW(tooltips, TTM_GETTOOLCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};  // TTM_ENUMTOOLS copies up to 80 characters
        TTTOOLINFOW tool{};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.lpszText = text;
        if (SendMessageW(tooltips, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(&tool)) &&
            tool.hwnd == found->window)
            found->tools.push_back({text, tool.rect});
    }
    return TRUE;
}

}  // namespace tooltip_tools_detail

// Tooltips are top-level windows of the window's thread; their tools name it.
inline std::vector<TooltipTool> tooltipToolsOf(HWND window) {
    tooltip_tools_detail::Search search{window, {}};
    EnumThreadWindows(GetWindowThreadProcessId(window, nullptr), tooltip_tools_detail::addToolsOf,
                      reinterpret_cast<LPARAM>(&search));
    return search.tools;
}
