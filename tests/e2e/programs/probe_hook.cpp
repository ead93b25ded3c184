// Loaded by Wine into the program under test through a message hook that the
// probe sets: menus are local to their process under Wine, so only code inside
// that process can read a menu's texts and item rectangles.
//
// The probe posts one of the registered messages below to a window of the
// program with a global atom naming the output file; the hook writes there, as
// JSON, the window's menu (its menu bar, or the menu a "#32768" popup window
// shows), the counts of the process's GDI objects, windows and menus, its
// current folder, or the tools its tooltips know for the window (each
// tooltip's text and the rectangle on the screen it shows over).

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win32/foundation/unique_handles.h"

#include "menu_json.h"
#include "tooltip_tools.h"

namespace {

bool isPopupMenuWindow(HWND window) {
    wchar_t name[16] = {};
    return GetClassNameW(window, name, 16) > 0 && lstrcmpW(name, L"#32768") == 0;
}

std::string menuJson(HWND window) {
    bool popup = isPopupMenuWindow(window);
    HMENU menu =
        popup ? reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0)) : GetMenu(window);
    if (!menu || !IsMenu(menu)) return "{\"items\":[]}";
    return "{\"items\":" + menuItemsJson(popup ? nullptr : window, menu, true, 0) + "}";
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

// Wine keeps a handle's table index in its low word and accepts a handle whose
// high word is zero for any generation, so trying every low word finds each
// live object of this process once. GetGuiResources returns 0 under Wine; on
// Windows, where it works, its answer is taken instead.
constexpr UINT_PTR kHandleSpace = 0x10000;

int countGdiObjects() {
    DWORD reported = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (reported) return static_cast<int>(reported);
    int count = 0;
    for (UINT_PTR index = 0; index < kHandleSpace; ++index)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(index))) ++count;
    return count;
}

// USER handles step by two (Wine drops the low bit when it finds the table
// entry), so only even low words are tried, lest every menu be found twice.
int countMenus() {
    int count = 0;
    for (UINT_PTR index = 0; index < kHandleSpace; index += 2)
        if (IsMenu(reinterpret_cast<HMENU>(index))) ++count;
    return count;
}

BOOL CALLBACK countChild(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

BOOL CALLBACK countOwnTopLevel(HWND window, LPARAM count) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == GetCurrentProcessId()) {
        ++*reinterpret_cast<int*>(count);
        EnumChildWindows(window, countChild, count);
    }
    return TRUE;
}

// Hidden windows too: a window left behind after a close is a leak even unseen.
int countWindows() {
    int count = 0;
    EnumWindows(countOwnTopLevel, reinterpret_cast<LPARAM>(&count));
    return count;
}

std::string resourcesJson() {
    char text[160];
    std::snprintf(text, sizeof text,
                  "{\"gdi\":%d,\"windows\":%d,\"menus\":%d,\"user_reported\":%lu}",
                  countGdiObjects(), countWindows(), countMenus(),
                  GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS));
    return text;
}

// The process's current folder, which a save dialog must leave alone.
std::string currentFolderJson() {
    wchar_t folder[MAX_PATH + 1] = {};
    DWORD length = GetCurrentDirectoryW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) return "{\"error\":\"GetCurrentDirectoryW failed\"}";
    return "{\"folder\":" + jsonString(folder) + "}";
}

// The window's tools, their rectangles on the screen.
std::string toolsJson(HWND window) {
    std::string json = "{\"tools\":[";
    for (const TooltipTool& tool : tooltipToolsOf(window)) {
        RECT r = tool.rect;
        MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
        char rect[96];
        std::snprintf(rect, sizeof rect, "[%ld,%ld,%ld,%ld]", r.left, r.top, r.right, r.bottom);
        if (json.back() != '[') json += ",";
        json += "{\"tooltip\":" + jsonString(tool.text) + ",\"rect\":" + rect + "}";
    }
    return json + "]}";
}

}  // namespace

// The same counts for the calling process, so that the probe can check the way
// of counting against objects it makes itself. Returns the JSON's length.
extern "C" __declspec(dllexport) int probeCountResources(char* out, int capacity) {
    std::string json = resourcesJson();
    int length = static_cast<int>(json.size());
    if (length < capacity) std::memcpy(out, json.c_str(), json.size() + 1);
    return length;
}

extern "C" __declspec(dllexport) LRESULT CALLBACK
    probeGetMessageHook(int code, WPARAM removal, LPARAM message) {
    static const UINT dumpMenu = RegisterWindowMessageW(L"HuyouxingProbeDumpMenu");
    static const UINT countResources = RegisterWindowMessageW(L"HuyouxingProbeCountResources");
    static const UINT currentFolder = RegisterWindowMessageW(L"HuyouxingProbeCurrentFolder");
    static const UINT listTools = RegisterWindowMessageW(L"HuyouxingProbeListTools");
    auto* msg = reinterpret_cast<MSG*>(message);
    bool asked = msg->message && (msg->message == dumpMenu || msg->message == countResources ||
                                  msg->message == currentFolder || msg->message == listTools);
    if (code == HC_ACTION && removal == PM_REMOVE && asked) {
        wchar_t path[MAX_PATH] = {};
        if (GlobalGetAtomNameW(static_cast<ATOM>(msg->wParam), path, MAX_PATH))
            writeAtomically(path, msg->message == dumpMenu        ? menuJson(msg->hwnd)
                                  : msg->message == currentFolder ? currentFolderJson()
                                  : msg->message == listTools     ? toolsJson(msg->hwnd)
                                                                  : resourcesJson());
        msg->message = WM_NULL;
    }
    return CallNextHookEx(nullptr, code, removal, message);
}
