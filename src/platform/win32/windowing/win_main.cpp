// The process entry: the platform's start-up, the program, the shutdown.

#include <windows.h>

#include <new>

#include "platform/program_entry.h"
#include "platform/win32/display/dpi_awareness.h"
#include "platform/win32/foundation/fatal_error.h"
#include "platform/win32/foundation/open_windows.h"
#include "texts/platform_texts.h"

namespace {

[[noreturn]] void outOfMemory() {
    win32::fatalError(texts::kNoMemory);
}

void startPlatform() {
    std::set_new_handler(outOfMemory);
    // The manifest asks for this too, where the system reads it.
    win32::becomeDpiAware();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    startPlatform();
    win32::shutDown(programMain());
}
