// Window lifecycle and the message loop.

#include <windows.h>
#include <windowsx.h>

#include <memory>

#include "platform/operations.h"
#include "platform/win32/controls/text_entry_control.h"
#include "platform/win32/display/screen_metrics.h"
#include "platform/win32/foundation/fatal_error.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/foundation/timestamps.h"
#include "platform/win32/windowing/pointer_nudge.h"
#include "platform/win32/windowing/top_level_window.h"
#include "platform/win32/windowing/wheel_under_pointer.h"

using namespace win32;

namespace {

bool isPlainEscape(const MSG& message) {
    return message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE &&
           ::GetKeyState(VK_CONTROL) >= 0 && ::GetKeyState(VK_SHIFT) >= 0 &&
           ::GetKeyState(VK_MENU) >= 0;
}

// Esc acts like the close button on a window whose form asks for it.
bool closedByEscape(const MSG& message) {
    if (!isPlainEscape(message)) return false;
    OpenWindow* window = findWindow(::GetAncestor(message.hwnd, GA_ROOT));
    if (!window || !window->form().escCloses) return false;
    ::SendMessageW(window->hwnd(), WM_CLOSE, 0, 0);
    return true;
}

// A key the window's form gives a command to goes to that command alone.
bool ranKeyCommand(const MSG& message, bool typing) {
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
    TopLevelWindow* window = topLevel(findWindow(::GetAncestor(message.hwnd, GA_ROOT)));
    return window && window->runKeyCommand(message.wParam, message.lParam, typing);
}

}  // namespace

namespace win32 {

// Keys typed into a text entry are text, not the window's shortcuts, except
// for the few commands that type nothing; while an input method composes,
// every key is its own.
bool takenByWindowKeys(const MSG& message) {
    if (isTextEntryEdit(message.hwnd))
        return !textEntryComposing(message.hwnd) && ranKeyCommand(message, true);
    return closedByEscape(message) || pointerNudgedByArrowKey(message) ||
           ranKeyCommand(message, false);
}

}  // namespace win32

void setExitHandler(Handler routine) {
    runtime().exitHandler = routine;
}

WindowId loadWindow(const WindowForm& form) {
    return loadWindow(form, {});
}

WindowId loadWindow(const WindowForm& form, const std::function<void()>& receive) {
    forgetScreenSize();  // a new window is laid out on the display as it is now
    if (TopLevelWindow* existing = form.manyInstances ? nullptr : topLevel(findWindow(form))) {
        if (!existing->destroyPending()) {
            if (receive) {
                EventScope scope(existing);
                receive();
            }
            existing->activate();
            return existing->id();
        }
        existing->destroyNow(true);
    }
    auto owned = std::make_unique<TopLevelWindow>(form);
    TopLevelWindow* window = owned.get();
    // Open from the moment it is created, before its created handler runs.
    runtime().openWindows.push_back(std::move(owned));
    window->create();
    window->runCreationHandlers(receive);
    WindowId id = window->id();
    if (!window->destroying() && window->hwnd()) window->showAndActivate();
    timestamp("window-shown");
    return windowIsOpen(id) ? id : WindowId{};
}

void destroyWindow(const WindowForm& form) {
    if (TopLevelWindow* window = topLevel(findWindow(form))) window->requestDestroy();
}

void destroyWindow(WindowId id) {
    if (TopLevelWindow* window = topLevel(findWindow(id))) window->requestDestroy();
}

WindowId eventWindow() {
    OpenWindow* window = runtime().eventWindow;
    return window ? window->id() : WindowId{};
}

ScreenPoint eventPointerOnScreen() {
    DWORD at = ::GetMessagePos();
    return {GET_X_LPARAM(at), GET_Y_LPARAM(at)};
}

ScreenPoint pointerOnScreen() {
    POINT at{};
    if (!::GetCursorPos(&at)) return eventPointerOnScreen();
    return {at.x, at.y};
}

void beep() {
    ::MessageBeep(MB_OK);
}

void sessionConditionChanged(const WindowForm& form) {
    if (TopLevelWindow* window = topLevel(findWindow(form))) window->sessionConditionChanged();
}

void runMessageLoop() {
    RuntimeState& state = runtime();
    if (state.openWindows.empty()) return;
    state.loopStarted = true;
    MSG message{};
    for (;;) {
        BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) break;
        if (got == -1) fatalLastError(L"GetMessageW");
        sendWheelUnderPointer(message);
        if (!takenByWindowKeys(message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        releaseFinishedWindows();
    }
    releaseFinishedWindows();
}

void endProgram(int code) {
    shutDown(code);
}
