// Another program that keeps a file open, shared with nobody, for a while, as
// an image viewer or a virus scanner may:
//   file_holder.exe PATH READYFILE MILLISECONDS
// writes READYFILE once the file is open and closes it after the time.

#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) return 2;
    HANDLE file = CreateFileW(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 3;
    FILE* ready = _wfopen(argv[2], L"w");
    if (!ready) return 4;
    std::fputs("open\n", ready);
    std::fclose(ready);
    Sleep(static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10)));
    CloseHandle(file);
    return 0;
}
