#pragma once

// The runtime's own bookkeeping: which window instances are open, the exit
// handler slot and the loop's state.

#include <windows.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/forms.h"
#include "platform/operations.h"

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
    // The window whose handler runs now; see EventScope.
    TopLevelWindow* eventWindow = nullptr;
    unsigned lastWindowId = 0;
};

RuntimeState& runtime();

// Marks `window` as the one whose handlers run until the scope ends; scopes
// nest, as a handler's modal loop delivers other windows' events.
class EventScope {
  public:
    explicit EventScope(TopLevelWindow* window)
        : saved_(std::exchange(runtime().eventWindow, window)) {}
    ~EventScope() { runtime().eventWindow = saved_; }
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;

  private:
    TopLevelWindow* saved_;
};

// The instance of `form` an operation acts on: the event's window when it is of
// that form, else the most recently opened one not on its way out; or null.
TopLevelWindow* findWindow(const WindowForm& form);
TopLevelWindow* findWindow(HWND hwnd);
TopLevelWindow* findWindow(WindowId id);
// The control built from `form`, looked up in the same order; or null.
Control* findControl(const ControlForm& form);

// Called by a window once its destruction has completed.
void windowDestructionCompleted(TopLevelWindow& window);
// Frees instances whose destruction completed during the last dispatch.
void releaseFinishedWindows();

bool eventsDelivered();

// The message loop's keys that go to the window rather than the focused
// control (Esc closing, arrow nudges, key commands); true when one took it.
bool takenByWindowKeys(const MSG& message);

// Stops events, releases every open window without its handlers, runs the exit
// handler once and ends the process.
[[noreturn]] void shutDown(int exitCode);

}  // namespace win32
