// Another program and the clipboard, through a window of its own as programs do:
//   clipboard_holder.exe READYFILE MILLISECONDS
// holds the clipboard open: writes READYFILE once it is open and closes it
// after the time;
//   clipboard_holder.exe READYFILE MILLISECONDS dibv5 HEADERSIZE WIDTH HEIGHT
// puts a CF_DIBV5 of WIDTH x HEIGHT 32-bit pixels whose bV5Size says
// HEADERSIZE (true or not), writes READYFILE once it is there, and stays its
// owner for the time.

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

namespace {

bool writeReady(const wchar_t* path) {
    FILE* ready = _wfopen(path, L"w");
    if (!ready) return false;
    std::fputs("ready\n", ready);
    std::fclose(ready);
    return true;
}

// A BITMAPV5HEADER with the usual masks, alpha included, then grey pixels.
HGLOBAL dibV5(DWORD headerSize, LONG width, LONG height) {
    const SIZE_T pixels = SIZE_T(width) * SIZE_T(height < 0 ? -height : height);
    HGLOBAL memory =
        GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPV5HEADER) + 4 * pixels);
    auto* header = memory ? static_cast<BITMAPV5HEADER*>(GlobalLock(memory)) : nullptr;
    if (!header) return nullptr;
    header->bV5Size = headerSize;
    header->bV5Width = width;
    header->bV5Height = height;
    header->bV5Planes = 1;
    header->bV5BitCount = 32;
    header->bV5Compression = BI_BITFIELDS;
    header->bV5RedMask = 0x00FF0000;
    header->bV5GreenMask = 0x0000FF00;
    header->bV5BlueMask = 0x000000FF;
    header->bV5AlphaMask = 0xFF000000;
    std::memset(header + 1, 0x80, 4 * pixels);
    GlobalUnlock(memory);
    return memory;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const bool putsDib = argc == 7 && std::wcscmp(argv[3], L"dibv5") == 0;
    if (argc != 3 && !putsDib) return 2;
    HWND window = CreateWindowExW(0, L"STATIC", L"clipboard holder", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  nullptr, nullptr, nullptr);
    if (!window) return 5;
    if (!OpenClipboard(window)) return 3;
    if (putsDib) {
        HGLOBAL dib = dibV5(std::wcstoul(argv[4], nullptr, 10), std::wcstol(argv[5], nullptr, 10),
                            std::wcstol(argv[6], nullptr, 10));
        if (!EmptyClipboard() || !dib || !SetClipboardData(CF_DIBV5, dib)) return 6;
        CloseClipboard();
    }
    if (!writeReady(argv[1])) return 4;
    Sleep(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)));
    if (!putsDib) CloseClipboard();
    DestroyWindow(window);
    return 0;
}
