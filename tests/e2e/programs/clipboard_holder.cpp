// Another program that holds the clipboard open for a while, through a window
// of its own as programs do:
//   clipboard_holder.exe READYFILE MILLISECONDS
// writes READYFILE once the clipboard is open and closes it after the time.

#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 2;
    HWND window = CreateWindowExW(0, L"STATIC", L"clipboard holder", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  nullptr, nullptr, nullptr);
    if (!window) return 5;
    if (!OpenClipboard(window)) return 3;
    FILE* ready = _wfopen(argv[1], L"w");
    if (!ready) return 4;
    std::fputs("open\n", ready);
    std::fclose(ready);
    Sleep(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)));
    CloseClipboard();
    DestroyWindow(window);
    return 0;
}
