/*
 * Prepares the selection state, registers the function that releases the program's state as the
 * exit handler, then opens the main window and runs the message loop.
 */
#include "editor/editor_window.h"
#include "long_capture_session/session_bar.h"
#include "main_window/main_window.h"
#include "overlay/selection_state.h"
#include "platform/operations.h"
#include "platform/program_entry.h"

namespace {
void releaseProgramState() {
    releaseEditors();
    releaseLongCapture();
    releaseCurrentPicture();
    releaseSelectionState();
}
}  // namespace

int programMain() {
    initSelectionState();
    setExitHandler(releaseProgramState);
    loadWindow(MainWindow);
    runMessageLoop();
    return 0;
}
