#include "app/global_state.h"
#include "main_window/main_window.h"
#include "platform/program_entry.h"
#include "platform/runtime.h"

int programMain() {
    initGlobalState();
    setExitHandler(releaseGlobalState);
    loadWindow(MainWindow);
    runMessageLoop();
    return 0;
}
