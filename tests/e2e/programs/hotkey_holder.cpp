// Another program for the hotkey scenarios: a small window that, started
// first, holds some of the keys the program wants, and that takes the focus
// away from the program when it is brought to the front.
//
//   hotkey_holder.exe OUTFILE [print] [shift-print] [ctrl-alt-a] [ctrl-alt-t]
//
// Once its window is up it writes OUTFILE: its process id, its window, and
// which of the asked keys it could register; then it runs until it is closed.
// Each hotkey it receives is counted in the window's title, "holder N".

#include <windows.h>

#include <cstdio>
#include <string>

#include "answer_file.h"
#include "platform/win32/foundation/unique_handles.h"

namespace {

int receivedHotkeys = 0;

LRESULT CALLBACK holderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_HOTKEY: {
            std::wstring title = L"holder " + std::to_wstring(++receivedHotkeys);
            SetWindowTextW(window, title.c_str());
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = holderProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    windowClass.lpszClassName = L"HotkeyHolder";
    if (!RegisterClassW(&windowClass)) return 3;
    HWND window =
        CreateWindowExW(0, L"HotkeyHolder", L"holder 0", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20,
                        240, 120, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!window) return 3;
    SetForegroundWindow(window);

    std::string registered;
    for (int i = 2; i < argc; ++i) {
        std::wstring key = argv[i];
        bool ok = false;
        if (key == L"print")
            ok = RegisterHotKey(window, i, 0, VK_SNAPSHOT);
        else if (key == L"shift-print")
            ok = RegisterHotKey(window, i, MOD_SHIFT, VK_SNAPSHOT);
        else if (key == L"ctrl-alt-a")
            ok = RegisterHotKey(window, i, MOD_CONTROL | MOD_ALT, 'A');
        else if (key == L"ctrl-alt-t")
            ok = RegisterHotKey(window, i, MOD_CONTROL | MOD_ALT, 'T');
        if (!ok) continue;
        if (!registered.empty()) registered += ",";
        registered += "\"" + std::string(key.begin(), key.end()) + "\"";
    }
    char head[96];
    std::snprintf(head, sizeof head, "{\"pid\":%lu,\"hwnd\":%lld,\"registered\":[",
                  GetCurrentProcessId(),
                  static_cast<long long>(reinterpret_cast<LONG_PTR>(window)));
    std::string answer = head;
    answer += registered;
    answer += "]}";
    if (!writeOut(argv[1], answer)) return 4;

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
