// Drives the real runtime through one lifecycle scenario named on the command
// line and writes what happened, line by line, to the log file named after it.

#include <windows.h>
// After windows.h.
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "platform/operations.h"
#include "platform/program_entry.h"
#include "platform/win32/foundation/open_windows.h"

namespace {

FILE* logFile = nullptr;
std::wstring scenario;

void log(const char* line) {
    if (!logFile) return;
    std::fprintf(logFile, "%s\n", line);
    std::fflush(logFile);
}

// The ids the runtime gives menu items, in form order.
constexpr WPARAM kFirstMenuCommand = 100;

extern const WindowForm windowA;
extern const WindowForm windowB;
HWND handleA = nullptr;
HWND handleB = nullptr;

HWND hwndOf(const WindowForm& form) {
    return win32::windowHandle(form);
}

void onACreated() {
    handleA = hwndOf(windowA);
    log("A created");
}
void onAWillBeDestroyed() {
    log("A will be destroyed");
    // In the swap, B closes itself once A is gone, as the last window.
    if (scenario == L"swap" && handleB) ::PostMessageW(handleB, WM_CLOSE, 0, 0);
}
void onBCreated() {
    handleB = hwndOf(windowB);
    log("B created");
    destroyWindow(windowA);
}
void onBWillBeDestroyed() {
    log("B will be destroyed");
}

void onMenuSwap() {
    log("swap selected");
    loadWindow(windowB);
    log("swap handler returns");
}
void onMenuEnd() {
    log("end selected");
    endProgram(7);
}

void onExit() {
    // Every window must be gone by now.
    bool anyLeft = (handleA && ::IsWindow(handleA)) || (handleB && ::IsWindow(handleB));
    log(anyLeft ? "exit handler: windows left" : "exit handler: no window left");
}

constexpr MenuItemForm kItems[] = {{.text = L"swap", .onSelected = onMenuSwap},
                                   {.text = L"end", .onSelected = onMenuEnd}};
constexpr MenuForm kMenu{.text = L"menu", .items = kItems};
constexpr const MenuForm* kMenus[] = {&kMenu};

constexpr WindowForm windowA{.title = L"A",
                             .designedBounds = {0, 0, 200, 150},
                             .menus = kMenus,
                             .onCreated = onACreated,
                             .onWillBeDestroyed = onAWillBeDestroyed};
constexpr WindowForm windowB{.title = L"B",
                             .designedBounds = {0, 0, 200, 150},
                             .onCreated = onBCreated,
                             .onWillBeDestroyed = onBWillBeDestroyed};

// A form the runtime cannot build: its only control is of no known kind.
constexpr ControlForm kUnbuildableControl{.kind = static_cast<ControlKind>(99)};
constexpr const ControlForm* kUnbuildableControls[] = {&kUnbuildableControl};
constexpr WindowForm unbuildableWindow{
    .title = L"broken", .designedBounds = {0, 0, 200, 150}, .controls = kUnbuildableControls};

void openLog() {
    int count = 0;
    wchar_t** args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!args || count < 3) return;
    scenario = args[1];
    logFile = _wfopen(args[2], L"w");
    ::LocalFree(args);
}

}  // namespace

int programMain() {
    openLog();
    setExitHandler(onExit);
    if (scenario == L"no-window") {
        runMessageLoop();
        log("loop returned");
        return 0;
    }
    if (scenario == L"fatal") {
        loadWindow(unbuildableWindow);
        log("returned from a fatal error");
        return 0;
    }
    loadWindow(windowA);
    if (scenario == L"destroyed-before-loop") {
        ::SendMessageW(handleA, WM_CLOSE, 0, 0);
        log("A closed before the loop");
        loadWindow(windowB);  // its created handler asks for A, which is gone
        ::PostMessageW(handleB, WM_CLOSE, 0, 0);
    } else if (scenario == L"close-last") {
        ::PostMessageW(handleA, WM_CLOSE, 0, 0);
    } else if (scenario == L"swap") {
        ::PostMessageW(handleA, WM_COMMAND, kFirstMenuCommand, 0);
    } else if (scenario == L"end-program") {
        ::PostMessageW(handleA, WM_COMMAND, kFirstMenuCommand + 1, 0);
    }
    runMessageLoop();
    log("loop returned");
    return 0;
}
