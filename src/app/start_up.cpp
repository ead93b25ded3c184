/*
 * Sets up the shared state, then opens the main window and runs the message loop; its exit handler
 * releases editors first.
 */
#include "app/global_state.h"
#include "editor/editor_window.h"
#include "main_window/main_window.h"
#include "platform/operations.h"
#include "platform/program_entry.h"

namespace {
void releaseProgramState() {
    releaseEditors();
    releaseGlobalState();
}
}  // namespace

int programMain() {
    initGlobalState();
    setExitHandler(releaseProgramState);
    loadWindow(MainWindow);
    runMessageLoop();
    return 0;
}
