/*
 * Holds the process-wide record of windows and carries each from open, through destroyed, to
 * freed. Lookups by form prefer the window whose event is running, then go from the newest to the
 * oldest. A completed destruction moves the instance from openWindows to finishedWindows, where it
 * stays alive until releaseFinishedWindows runs.
 */
#include "platform/win32/foundation/open_windows.h"

#include <algorithm>

#include "platform/win32/foundation/window_work.h"

namespace win32 {

RuntimeState& runtime() {
    static RuntimeState state;
    return state;
}

// Forms are matched by address, not content, so the caller must pass the very object the window
// was made from.
OpenWindow* findWindow(const WindowForm& form) {
    RuntimeState& state = runtime();
    if (OpenWindow* event = state.eventWindow)
        if (&event->form() == &form && !event->destroying()) return event;
    for (auto it = state.openWindows.rbegin(); it != state.openWindows.rend(); ++it)
        if (&(*it)->form() == &form && !(*it)->destroying()) return it->get();
    return nullptr;
}

OpenWindow* findWindow(WindowId id) {
    if (!id) return nullptr;
    for (auto& window : runtime().openWindows)
        if (window->id() == id && !window->destroying()) return window.get();
    return nullptr;
}

// Unlike the lookups by form and id, this one also returns a window that is being destroyed.
OpenWindow* findWindow(HWND hwnd) {
    if (!hwnd) return nullptr;
    for (auto& window : runtime().openWindows)
        if (window->hwnd() == hwnd) return window.get();
    return nullptr;
}

Control* findControl(const ControlForm& form) {
    RuntimeState& state = runtime();
    if (OpenWindow* event = state.eventWindow)
        if (Control* control = event->findControl(form)) return control;
    for (auto it = state.openWindows.rbegin(); it != state.openWindows.rend(); ++it)
        if (Control* control = (*it)->findControl(form)) return control;
    return nullptr;
}

void windowDestructionCompleted(OpenWindow& window) {
    auto& open = runtime().openWindows;
    auto it = std::find_if(open.begin(), open.end(),
                           [&](const auto& candidate) { return candidate.get() == &window; });
    if (it == open.end()) return;
    cancelWorkOf(window.id());
    // Ownership moves before the emptied slot is erased, so `window` stays a valid reference for
    // the comparison below.
    runtime().finishedWindows.push_back(std::move(*it));
    open.erase(it);
    if (runtime().eventWindow == &window) runtime().eventWindow = nullptr;
    // Closing the last window ends the message loop, except during shutDown, which ends the
    // process itself.
    if (open.empty() && runtime().loopStarted && !runtime().shuttingDown) ::PostQuitMessage(0);
}

void releaseFinishedWindows() {
    runtime().finishedWindows.clear();
}

bool eventsDelivered() {
    return !runtime().shuttingDown;
}

void shutDown(int exitCode) {
    RuntimeState& state = runtime();
    // Set first, so that handlers are held back while windows go. The loop ends only because
    // destroyNow reports completion, which takes the window off the list.
    state.shuttingDown = true;
    while (!state.openWindows.empty()) state.openWindows.back()->destroyNow(false);
    // The instances are not freed here: one of them may be running the handler
    // that ended the program.
    if (Handler exitHandler = std::exchange(state.exitHandler, nullptr)) exitHandler();
    ::ExitProcess(static_cast<UINT>(exitCode));
}

}  // namespace win32
