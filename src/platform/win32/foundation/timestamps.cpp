#include "platform/win32/foundation/timestamps.h"

#ifdef HUYOUXING_TIMESTAMPS

#include <windows.h>

#include <cstdio>

#include "platform/win32/foundation/private_messages.h"
#include "platform/win32/foundation/unique_handles.h"

namespace win32 {

namespace {

FILE* openLog() {
    wchar_t name[MAX_PATH];
    DWORD length = ::GetEnvironmentVariableW(L"HUYOUXING_TIMESTAMPS_FILE", name, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    return _wfopen(name, L"ab");
}

}  // namespace

void timestamp(const char* point) {
    static FILE* log = openLog();
    if (!log) return;
    LARGE_INTEGER now, frequency;
    ::QueryPerformanceCounter(&now);
    ::QueryPerformanceFrequency(&frequency);
    std::fprintf(log, "%.1f %s\n", 1e6 * static_cast<double>(now.QuadPart) / frequency.QuadPart,
                 point);
    std::fflush(log);
}

// Looking at the queue is where Wine pushes a window's drawing to the X server;
// reading a pixel back waits until the server has carried out what came before.
void timestampOnScreen(const char* point) {
    ::GdiFlush();
    MSG none;
    ::PeekMessageW(&none, nullptr, kMsgNeverPosted, kMsgNeverPosted, PM_NOREMOVE);
    if (unique_hdc_window screen(nullptr); screen) ::GetPixel(screen.get(), 0, 0);
    timestamp(point);
}

}  // namespace win32

#endif
