// The process entry: the platform's start-up, the program, the shutdown.

#include <windows.h>

#include <new>

#include "platform/program_entry.h"
#include "platform/win32/fatal_error.h"
#include "platform/win32/runtime_state.h"

namespace {

[[noreturn]] void outOfMemory() {
    win32::fatalError(L"内存不足。");
}

void startPlatform() {
    std::set_new_handler(outOfMemory);
    // The manifest asks for this too; screen metrics must be physical pixels so
    // that a capture is one to one on a scaled display.
    if (!::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2))
        ::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    startPlatform();
    win32::shutDown(programMain());
}
