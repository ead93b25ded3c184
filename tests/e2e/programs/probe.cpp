// Asks Wine itself about the windows on its desktop: under a virtual desktop
// they are not X top-levels, so the harness cannot see them through X.
//
//   probe.exe windows OUTFILE            visible top-level windows as JSON (UTF-8)
//   probe.exe settext OUTFILE HWND TEXT  WM_SETTEXT on a window, for text xdotool cannot type
//   probe.exe command OUTFILE HWND ID    posts WM_COMMAND(ID) to a window (a dialog button)
//   probe.exe kill OUTFILE PID           ends a process left behind by a failed scenario
//   probe.exe menu OUTFILE HWND          the window's menu bar, or a "#32768" popup's menu,
//                                        read inside its process by probe_hook.dll
//   probe.exe resources OUTFILE HWND     counts of GDI objects, windows and menus of the
//                                        window's process, counted inside it by probe_hook.dll
//   probe.exe folder OUTFILE HWND        the current folder of the window's process, read
//                                        inside it by probe_hook.dll
//   probe.exe tools OUTFILE HWND         the tools the window's tooltips know: each one's text
//                                        and rectangle on the screen, read inside its process
//   probe.exe resourcecheck OUTFILE      the same counting in the probe itself while it makes
//                                        and frees known numbers of objects
//
// OUTFILE receives the JSON, or {"error": ...}; the exit code is 0 on success.

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "answer_file.h"
#include "platform/win32/foundation/unique_handles.h"

#include "menu_json.h"

namespace {

std::string jsonRect(const RECT& r) {
    char text[96];
    std::snprintf(text, sizeof text, "[%ld,%ld,%ld,%ld]", r.left, r.top, r.right, r.bottom);
    return text;
}

std::string jsonNumber(long long value) {
    return std::to_string(value);
}

std::wstring windowText(HWND window) {
    // WM_GETTEXT rather than GetWindowTextW: the latter does not ask other processes' controls.
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length))
        return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, 2000, &copied))
        return {};
    text.resize(copied);
    return text;
}

std::wstring className(HWND window) {
    wchar_t name[256] = {};
    int length = GetClassNameW(window, name, 256);
    return std::wstring(name, length > 0 ? static_cast<size_t>(length) : 0);
}

RECT clientRectOnScreen(HWND window) {
    RECT client{};
    if (!GetClientRect(window, &client)) return client;
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    OffsetRect(&client, origin.x, origin.y);
    return client;
}

std::string windowJson(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    RECT rect{};
    GetWindowRect(window, &rect);
    std::string out = "{\"hwnd\":" + jsonNumber(reinterpret_cast<LONG_PTR>(window));
    out += ",\"title\":" + jsonString(windowText(window));
    out += ",\"class\":" + jsonString(className(window));
    out += ",\"rect\":" + jsonRect(rect);
    out += ",\"client\":" + jsonRect(clientRectOnScreen(window));
    out += ",\"pid\":" + jsonNumber(pid);
    out += ",\"style\":" + jsonNumber(static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)));
    out += ",\"exstyle\":" + jsonNumber(static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
    out += ",\"id\":" + jsonNumber(GetDlgCtrlID(window));
    BYTE alpha = 255;
    DWORD layeredFlags = 0;
    if (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED)
        GetLayeredWindowAttributes(window, nullptr, &alpha, &layeredFlags);
    out += ",\"alpha\":" + jsonNumber(layeredFlags & LWA_ALPHA ? alpha : 255);
    out += ",\"visible\":" + std::string(IsWindowVisible(window) ? "true" : "false");
    out += ",\"enabled\":" + std::string(IsWindowEnabled(window) ? "true" : "false");
    return out;
}

BOOL CALLBACK collectChild(HWND child, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
}

BOOL CALLBACK collectTopLevel(HWND window, LPARAM list) {
    if (IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

std::string topLevelJson(HWND window) {
    std::string out = windowJson(window);
    out += ",\"owner\":" + jsonNumber(reinterpret_cast<LONG_PTR>(GetWindow(window, GW_OWNER)));
    out += ",\"foreground\":" + std::string(GetForegroundWindow() == window ? "true" : "false");
    out += ",\"iconic\":" + std::string(IsIconic(window) ? "true" : "false");
    out += ",\"zoomed\":" + std::string(IsZoomed(window) ? "true" : "false");
    HMENU menu = className(window) == L"#32768"
                     ? reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0))
                     : GetMenu(window);
    out += ",\"menu\":" +
           (menu && IsMenu(menu) ? menuItemsJson(nullptr, menu, false, 0) : std::string("[]"));
    std::vector<HWND> children;
    EnumChildWindows(window, collectChild, reinterpret_cast<LPARAM>(&children));
    out += ",\"children\":[";
    for (size_t i = 0; i < children.size(); ++i) {
        if (i) out += ",";
        out += windowJson(children[i]);
        out += ",\"parent\":" + jsonNumber(reinterpret_cast<LONG_PTR>(GetParent(children[i])));
        out += "}";
    }
    return out + "]}";
}

std::string listWindows() {
    std::vector<HWND> windows;
    if (!EnumWindows(collectTopLevel, reinterpret_cast<LPARAM>(&windows)))
        return "{\"error\":\"EnumWindows failed\"}";
    POINT cursor{};
    GetCursorPos(&cursor);
    std::string out = "{\"screen\":[" + jsonNumber(GetSystemMetrics(SM_CXSCREEN)) + "," +
                      jsonNumber(GetSystemMetrics(SM_CYSCREEN)) + "],\"cursor\":[" +
                      jsonNumber(cursor.x) + "," + jsonNumber(cursor.y) + "],\"metrics\":{";
    const std::pair<const char*, int> metrics[] = {
        {"frame_x", SM_CXSIZEFRAME}, {"frame_y", SM_CYSIZEFRAME}, {"button_x", SM_CXSIZE},
        {"button_y", SM_CYSIZE},     {"caption", SM_CYCAPTION},   {"menu", SM_CYMENU}};
    for (const auto& [name, index] : metrics) {
        if (out.back() != '{') out += ",";
        out += '"';
        out += name;
        out += "\":" + jsonNumber(GetSystemMetrics(index));
    }
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    out += "},\"button_face\":[" + jsonNumber(GetRValue(face)) + "," + jsonNumber(GetGValue(face)) +
           "," + jsonNumber(GetBValue(face)) + "],\"grey_text\":[" + jsonNumber(GetRValue(grey)) +
           "," + jsonNumber(GetGValue(grey)) + "," + jsonNumber(GetBValue(grey)) +
           "],\"windows\":[";
    for (size_t i = 0; i < windows.size(); ++i) {
        if (i) out += ",";
        out += topLevelJson(windows[i]);
    }
    return out + "]}";
}

HWND parseWindow(const wchar_t* text) {
    return reinterpret_cast<HWND>(static_cast<LONG_PTR>(std::wcstoll(text, nullptr, 10)));
}

std::string setText(HWND window, const wchar_t* text) {
    if (!IsWindow(window)) return "{\"error\":\"no such window\"}";
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text),
                             SMTO_ABORTIFHUNG, 5000, &result) ||
        !result)
        return "{\"error\":\"WM_SETTEXT failed\"}";
    return "{\"text\":" + jsonString(windowText(window)) + "}";
}

std::string postCommand(HWND window, const wchar_t* idText) {
    if (!IsWindow(window)) return "{\"error\":\"no such window\"}";
    WPARAM id = static_cast<WPARAM>(std::wcstoul(idText, nullptr, 10));
    if (!PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0))
        return "{\"error\":\"PostMessage failed\"}";
    return "{\"posted\":" + jsonNumber(static_cast<long long>(id)) + "}";
}

struct ProcessHandleTraits {
    static HANDLE invalid() { return nullptr; }
    static bool isValid(HANDLE h) { return h != nullptr; }
    static void close(HANDLE h) { CloseHandle(h); }
};
using unique_process = win32::UniqueHandle<HANDLE, ProcessHandleTraits>;

std::string killProcess(const wchar_t* pidText) {
    DWORD pid = static_cast<DWORD>(std::wcstoul(pidText, nullptr, 10));
    unique_process process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
    if (!process) return "{\"error\":\"no such process\"}";
    if (!TerminateProcess(process.get(), 99)) return "{\"error\":\"TerminateProcess failed\"}";
    WaitForSingleObject(process.get(), 5000);
    return "{\"killed\":" + jsonNumber(pid) + "}";
}

// The hook DLL lies beside the probe.
std::wstring hookLibraryPath() {
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length == MAX_PATH) return {};
    std::wstring full(path, length);
    return full.substr(0, full.find_last_of(L"\\/") + 1) + L"probe_hook.dll";
}

bool fileHasContent(const wchar_t* path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    return GetFileAttributesExW(path, GetFileExInfoStandard, &data) &&
           (data.nFileSizeLow | data.nFileSizeHigh) != 0;
}

// Sets a message hook on the window's thread, which Wine carries out by loading
// the hook DLL into the window's process; the hook writes OUTFILE itself when
// it sees the registered message.
std::string askInside(const wchar_t* outFile, HWND window, const wchar_t* messageName) {
    DWORD thread = GetWindowThreadProcessId(window, nullptr);
    if (!thread) return "{\"error\":\"no such window\"}";
    HMODULE library = LoadLibraryW(hookLibraryPath().c_str());
    if (!library) return "{\"error\":\"probe_hook.dll not found\"}";
    auto hook = reinterpret_cast<HOOKPROC>(
        reinterpret_cast<void*>(GetProcAddress(library, "probeGetMessageHook")));
    HHOOK installed = hook ? SetWindowsHookExW(WH_GETMESSAGE, hook, library, thread) : nullptr;
    ATOM pathAtom = GlobalAddAtomW(outFile);
    UINT message = RegisterWindowMessageW(messageName);
    bool answered = false;
    DeleteFileW(outFile);
    if (installed && pathAtom && message && PostMessageW(window, message, pathAtom, 0)) {
        for (int tries = 0; tries < 250 && !answered; ++tries) {
            answered = fileHasContent(outFile);
            if (!answered) Sleep(20);
        }
    }
    if (installed) UnhookWindowsHookEx(installed);
    if (pathAtom) GlobalDeleteAtom(pathAtom);
    FreeLibrary(library);
    return answered ? std::string() : "{\"error\":\"the hook did not answer\"}";
}

struct LibraryTraits {
    static HMODULE invalid() { return nullptr; }
    static bool isValid(HMODULE h) { return h != nullptr; }
    static void close(HMODULE h) { FreeLibrary(h); }
};
using unique_library = win32::UniqueHandle<HMODULE, LibraryTraits>;
using unique_window = win32::UniqueHandle<HWND, win32::NullInvalidTraits<HWND, DestroyWindow>>;

constexpr int kCheckBrushes = 100;
constexpr int kCheckMenus = 10;
constexpr int kCheckWindows = 4;

unique_window makeHiddenWindow() {
    return unique_window(CreateWindowExW(0, L"STATIC", L"probe", WS_POPUP, 0, 0, 10, 10, nullptr,
                                         nullptr, GetModuleHandleW(nullptr), nullptr));
}

// Counts the probe's own objects with the hook DLL's counting before, while and
// after it holds known numbers of brushes, menus and windows, so that a scenario
// can see that the counting finds exactly those.
std::string checkResourceCounting() {
    unique_library library(LoadLibraryW(hookLibraryPath().c_str()));
    if (!library) return "{\"error\":\"probe_hook.dll not found\"}";
    using Count = int (*)(char*, int);
    auto count = reinterpret_cast<Count>(
        reinterpret_cast<void*>(GetProcAddress(library.get(), "probeCountResources")));
    if (!count) return "{\"error\":\"probeCountResources not exported\"}";
    auto counted = [count] {
        char text[256] = {};
        return count(text, sizeof text) < static_cast<int>(sizeof text) ? std::string(text)
                                                                        : std::string("null");
    };
    // The thread's first window brings Wine's per-thread IME window with it,
    // which lives as long as the thread has a window: one is kept throughout.
    unique_window first = makeHiddenWindow();
    std::string before = counted();
    std::vector<win32::unique_hbrush> brushes;
    std::vector<win32::unique_hmenu> menus;
    std::vector<unique_window> windows;
    for (int i = 0; i < kCheckBrushes; ++i) brushes.emplace_back(CreateSolidBrush(RGB(i, 0, 0)));
    for (int i = 0; i < kCheckMenus; ++i) menus.emplace_back(CreateMenu());
    for (int i = 0; i < kCheckWindows; ++i) windows.push_back(makeHiddenWindow());
    for (const auto& brush : brushes)
        if (!brush) return "{\"error\":\"CreateSolidBrush failed\"}";
    for (const auto& menu : menus)
        if (!menu) return "{\"error\":\"CreateMenu failed\"}";
    for (const auto& window : windows)
        if (!window) return "{\"error\":\"CreateWindowExW failed\"}";
    std::string holding = counted();
    brushes.clear();
    menus.clear();
    windows.clear();
    std::string after = counted();
    return "{\"made\":{\"gdi\":" + jsonNumber(kCheckBrushes) +
           ",\"menus\":" + jsonNumber(kCheckMenus) + ",\"windows\":" + jsonNumber(kCheckWindows) +
           "},\"before\":" + before + ",\"holding\":" + holding + ",\"after\":" + after + "}";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fputs("usage: probe windows|settext|command OUTFILE ...\n", stderr);
        return 2;
    }
    std::wstring command = argv[1];
    std::string result;
    bool ok = true;
    if (command == L"windows") {
        result = listWindows();
    } else if (command == L"settext" && argc == 5) {
        result = setText(parseWindow(argv[3]), argv[4]);
    } else if (command == L"command" && argc == 5) {
        result = postCommand(parseWindow(argv[3]), argv[4]);
    } else if (command == L"kill" && argc == 4) {
        result = killProcess(argv[3]);
    } else if (command == L"menu" && argc == 4) {
        result = askInside(argv[2], parseWindow(argv[3]), L"HuyouxingProbeDumpMenu");
        if (result.empty()) return 0;  // the hook wrote OUTFILE
    } else if (command == L"resources" && argc == 4) {
        result = askInside(argv[2], parseWindow(argv[3]), L"HuyouxingProbeCountResources");
        if (result.empty()) return 0;
    } else if (command == L"folder" && argc == 4) {
        result = askInside(argv[2], parseWindow(argv[3]), L"HuyouxingProbeCurrentFolder");
        if (result.empty()) return 0;
    } else if (command == L"tools" && argc == 4) {
        result = askInside(argv[2], parseWindow(argv[3]), L"HuyouxingProbeListTools");
        if (result.empty()) return 0;
    } else if (command == L"resourcecheck" && argc == 3) {
        result = checkResourceCounting();
    } else {
        result = "{\"error\":\"bad command line\"}";
    }
    ok = result.rfind("{\"error\"", 0) != 0;
    if (!writeOut(argv[2], result)) return 3;
    return ok ? 0 : 1;
}
