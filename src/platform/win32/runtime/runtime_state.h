#pragma once

// The runtime's own bookkeeping: which window instances are open, the exit
// handler slot and the loop's state.

#include <windows.h>

#include <memory>
#include <vector>

#include "platform/forms.h"

namespace win32 {

class TopLevelWindow;
class Control;

struct RuntimeState {
    std::vector<std::unique_ptr<TopLevelWindow>> openWindows;
    // Destroyed instances wait here until the message that destroyed them has
    // been fully dispatched, since their window procedure may still be on the stack.
    std::vector<std::unique_ptr<TopLevelWindow>> finishedWindows;
    Handler exitHandler = nullptr;
    bool loopStarted = false;
    bool shuttingDown = false;
    bool inActivationHandler = false;
};

RuntimeState& runtime();

// An open instance of `form`, or null.
TopLevelWindow* findWindow(const WindowForm& form);
TopLevelWindow* findWindow(HWND hwnd);
// The control built from `form` in an open window, or null.
Control* findControl(const ControlForm& form);

// Called by a window once its destruction has completed.
void windowDestructionCompleted(TopLevelWindow& window);
// Frees instances whose destruction completed during the last dispatch.
void releaseFinishedWindows();

bool eventsDelivered();

// Stops events, releases every open window without its handlers, runs the exit
// handler once and ends the process.
[[noreturn]] void shutDown(int exitCode);

}  // namespace win32
