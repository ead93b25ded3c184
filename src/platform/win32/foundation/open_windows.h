#pragma once

// The runtime's own bookkeeping: which window instances are open, which one's
// event runs now, the exit handler slot and the loop's state. Every room looks
// windows and controls up here; the windowing room makes them.

#include <windows.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/forms.h"
#include "platform/operations.h"

namespace win32 {

class Control;

// What any room may ask of an open instance of a window form.
class OpenWindow {
  public:
    virtual ~OpenWindow() = default;
    virtual HWND hwnd() const = 0;
    virtual const WindowForm& form() const = 0;
    virtual WindowId id() const = 0;
    virtual bool destroying() const = 0;
    // Its destruction is queued, for the loop to carry out.
    virtual bool destroyPending() const = 0;
    virtual Control* findControl(const ControlForm& form) const = 0;
    // What the controls docked at the top take of a client area `width` wide,
    // and the width they need to show all of themselves.
    virtual int topDockHeight(int width) const = 0;
    virtual int topDockWidth() const = 0;
    // Hides the window, runs its will-be-destroyed handler when asked, destroys
    // it and its controls, and reports the completion.
    virtual void destroyNow(bool runHandlers) = 0;
};

struct RuntimeState {
    std::vector<std::unique_ptr<OpenWindow>> openWindows;
    // Destroyed instances wait here until the message that destroyed them has
    // been fully dispatched, since their window procedure may still be on the stack.
    std::vector<std::unique_ptr<OpenWindow>> finishedWindows;
    Handler exitHandler = nullptr;
    bool loopStarted = false;
    bool shuttingDown = false;
    bool inActivationHandler = false;
    // The window whose handler runs now; see EventScope.
    OpenWindow* eventWindow = nullptr;
    unsigned lastWindowId = 0;
};

RuntimeState& runtime();

// Marks `window` as the one whose handlers run until the scope ends; scopes
// nest, as a handler's modal loop delivers other windows' events.
class EventScope {
  public:
    explicit EventScope(OpenWindow* window)
        : saved_(std::exchange(runtime().eventWindow, window)) {}
    ~EventScope() { runtime().eventWindow = saved_; }
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;

  private:
    OpenWindow* saved_;
};

// The instance of `form` an operation acts on: the event's window when it is of
// that form, else the most recently opened one not on its way out; or null.
OpenWindow* findWindow(const WindowForm& form);
OpenWindow* findWindow(HWND hwnd);
OpenWindow* findWindow(WindowId id);
inline bool windowIsOpen(WindowId id) {
    return findWindow(id) != nullptr;
}
// The HWND of the instance findWindow finds; null for none.
inline HWND windowHandle(const WindowForm& form) {
    OpenWindow* window = findWindow(form);
    return window ? window->hwnd() : nullptr;
}
// The control built from `form`, looked up in the same order; or null.
Control* findControl(const ControlForm& form);
// The same, as the control class `T` built for forms of `T::kKind`; null for a
// form of another kind.
template <typename T>
T* findControlAs(const ControlForm& form) {
    if (form.kind != T::kKind) return nullptr;
    return static_cast<T*>(findControl(form));
}

// Called by a window once its destruction has completed.
void windowDestructionCompleted(OpenWindow& window);
// Frees instances whose destruction completed during the last dispatch.
void releaseFinishedWindows();

bool eventsDelivered();

// Runs `handler` as an event of the top-level window that holds `child`,
// unless events have stopped.
template <typename Run>
void deliverEvent(HWND child, Run&& handler) {
    EventScope scope(findWindow(::GetAncestor(child, GA_ROOT)));
    if (eventsDelivered()) handler();
}

// Stops events, releases every open window without its handlers, runs the exit
// handler once and ends the process.
[[noreturn]] void shutDown(int exitCode);

}  // namespace win32
