#include "platform/win32/windowing/top_level_window.h"

#include <windowsx.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/operations.h"
#include "platform/win32/capture/hide_window.h"
#include "platform/win32/controls/text_entry_control.h"
#include "platform/win32/display/dpi.h"
#include "platform/win32/display/message_font.h"
#include "platform/win32/display/screen_metrics.h"
#include "platform/win32/foundation/fatal_error.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/foundation/private_messages.h"
#include "platform/win32/foundation/timestamps.h"
#include "platform/win32/foundation/window_work.h"
#include "platform/win32/windowing/wheel_under_pointer.h"

namespace win32 {

namespace {
constexpr wchar_t kClassName[] = L"HuyouxingWindow";

DWORD windowStyle(const WindowForm& form) {
    if (form.frame == FrameStyle::none) return WS_POPUP | WS_CLIPCHILDREN;
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
    if (form.minimizeBox) style |= WS_MINIMIZEBOX;
    if (form.maximizeBox) style |= WS_MAXIMIZEBOX;
    return style;
}

// Every window opens centred on the primary display at its designed size,
// scaled to its DPI.
POINT centredPosition(int width, int height) {
    return {(screenWidth() - width) / 2, (screenHeight() - height) / 2};
}

void placeCentred(HWND window, int width, int height) {
    POINT position = centredPosition(width, height);
    ::SetWindowPos(window, nullptr, position.x, position.y, width, height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void moveTo(HWND window, const RECT& bounds) {
    ::SetWindowPos(window, nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                   bounds.bottom - bounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

DWORD extendedStyle(const WindowForm& form) {
    DWORD style = form.taskbarButton ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW;
    if (form.alwaysOnTop) style |= WS_EX_TOPMOST;
    return style;
}

bool heldByAnotherWindow(const HotkeyForm& hotkey) {
    for (const auto& window : runtime().openWindows)
        if (topLevel(window.get())->holdsHotkey(hotkey)) return true;
    return false;
}

void onFileDropped(HWND hwnd, std::wstring_view path) {
    if (TopLevelWindow* window = topLevel(findWindow(hwnd))) window->fileDropped(path);
}

// With an input method on, letters typed into a window that has an input
// context go to the input method; only a text entry's edit control keeps one,
// so that tool keys and shortcuts reach the window everywhere else. Without an
// input method there is nothing to take away, and a failure changes nothing.
BOOL CALLBACK leaveInputMethodOut(HWND window, LPARAM) {
    if (!isTextEntryEdit(window)) ::ImmAssociateContextEx(window, nullptr, 0);
    return TRUE;
}

void leaveInputMethodToTextEntries(HWND frame) {
    leaveInputMethodOut(frame, 0);
    ::EnumChildWindows(frame, leaveInputMethodOut, 0);
}

SIZE outerSize(HWND window) {
    RECT bounds{};
    ::GetWindowRect(window, &bounds);
    return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}
}  // namespace

TopLevelWindow::TopLevelWindow(const WindowForm& form)
    : form_(form), id_{++runtime().lastWindowId} {}

TopLevelWindow::~TopLevelWindow() = default;

void TopLevelWindow::create() {
    registerClassOnce(kClassName, windowProc, CS_DBLCLKS);
    if (form_.background) background_.reset(::CreateSolidBrush(colorRef(form_.background)));

    unique_hmenu menuBar = buildMenuBar(form_, commands_);
    std::wstring title(form_.title);
    const Bounds& designed = form_.designedBounds;
    POINT position = centredPosition(designed.width, designed.height);
    HWND created = ::CreateWindowExW(extendedStyle(form_), kClassName, title.c_str(),
                                     windowStyle(form_), position.x, position.y, designed.width,
                                     designed.height, nullptr, menuBar.get(),
                                     ::GetModuleHandleW(nullptr), static_cast<WindowBase*>(this));
    if (!created) fatalLastError(L"CreateWindowExW");
    menuBar.release();  // destroyed with the window

    // Only the window knows the DPI of the display it opened on.
    int dpi = windowDpi(hwnd());
    if (dpi != kDesignDpi)
        placeCentred(hwnd(), scaleToDpi(designed.width, dpi), scaleToDpi(designed.height, dpi));
    setIcon();
    for (const ControlForm* controlForm : form_.controls) {
        auto control = makeControl(*controlForm);
        control->create(hwnd(), dpi);
        controls_.push_back(std::move(control));
    }
    stackControlsInFormOrder();
    leaveInputMethodToTextEntries(hwnd());
    dockControls();
    hotkeys_.registerFor(hwnd(), form_.hotkeys, heldByAnotherWindow);
    if (form_.onFileDropped) dropTarget_ = acceptDroppedFiles(hwnd(), onFileDropped);
    if (form_.wheelWithoutFocus) holdWheelHook(hwnd());
}

void TopLevelWindow::setIcon() {
    if (!form_.iconResource) return;
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    auto load = [&](int cx, int cy) {
        return static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(form_.iconResource),
                                               IMAGE_ICON, cx, cy, LR_SHARED));
    };
    // Shared icons belong to the module and need no release.
    if (HICON big = load(::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON)))
        ::SendMessageW(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    if (HICON small = load(::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON)))
        ::SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

// The first control of the form lies on top.
void TopLevelWindow::stackControlsInFormOrder() {
    for (const auto& control : controls_) {
        if (!control->hwnd()) continue;
        ::SetWindowPos(control->hwnd(), HWND_BOTTOM, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void TopLevelWindow::runCreationHandlers(const std::function<void()>& receive) {
    EventScope scope(this);
    if (receive && eventsDelivered()) receive();
    if (destroying_ || !hwnd()) return;
    if (form_.onCreated && eventsDelivered()) form_.onCreated();
    if (destroying_ || !hwnd()) return;
    if (form_.onSizeChanged && eventsDelivered()) form_.onSizeChanged();
}

void TopLevelWindow::showAndActivate() {
    eventsHeld_ = false;
    if (form_.showWithoutActivation) {
        ::ShowWindow(hwnd(), SW_SHOWNA);
    } else {
        ::ShowWindow(hwnd(), SW_SHOW);
        activate();
    }
    ::UpdateWindow(hwnd());
}

void TopLevelWindow::setBackground(Rgb color) {
    background_.reset(::CreateSolidBrush(colorRef(color)));
    if (hwnd()) ::InvalidateRect(hwnd(), nullptr, TRUE);
}

void TopLevelWindow::activate() {
    if (::IsIconic(hwnd())) ::ShowWindow(hwnd(), SW_RESTORE);
    ::SetForegroundWindow(hwnd());
    ::SetActiveWindow(hwnd());
}

void TopLevelWindow::requestDestroy() {
    if (destroyPending_ || destroying_ || !hwnd()) return;
    if (::PostMessageW(hwnd(), kMsgDestroyRequested, 0, 0)) destroyPending_ = true;
}

void TopLevelWindow::destroyNow(bool runHandlers) {
    if (!startDestroying()) return;
    // What comes next, often a window in its place, must not race the repaint
    // of what this one covered.
    if (hwnd()) hideAndRepaintBeneath(hwnd());
    finishDestroying(runHandlers);
}

// Windows of one form asked to go at once (every pin) are hidden together, so
// what they covered is repainted once instead of once for each of them.
void TopLevelWindow::destroyWithOthersRequested() {
    std::vector<TopLevelWindow*> going;
    std::vector<HWND> shown;
    for (const auto& open : runtime().openWindows) {
        TopLevelWindow* window = topLevel(open.get());
        if (&window->form_ != &form_ || !window->destroyPending_) continue;
        if (!window->startDestroying()) continue;
        going.push_back(window);
        if (window->hwnd()) shown.push_back(window->hwnd());
    }
    hideAndRepaintBeneath(shown);
    for (TopLevelWindow* window : going) window->finishDestroying(true);
}

bool TopLevelWindow::startDestroying() {
    if (destroying_) return false;
    destroying_ = true;
    destroyPending_ = false;
    return true;
}

void TopLevelWindow::finishDestroying(bool runHandlers) {
    if (!hwnd()) {
        onNcDestroy();
        return;
    }
    timestamp("hidden");
    if (runHandlers && form_.onWillBeDestroyed && eventsDelivered()) {
        EventScope scope(this);
        form_.onWillBeDestroyed();
    }
    eventsHeld_ = true;
    if (hwnd() && !::DestroyWindow(hwnd())) fatalLastError(L"DestroyWindow");
}

void TopLevelWindow::onNcDestroy() {
    if (completed_) return;
    completed_ = true;
    destroying_ = true;
    windowDestructionCompleted(*this);
}

Control* TopLevelWindow::findControl(const ControlForm& form) const {
    for (const auto& control : controls_)
        if (&control->form() == &form) return control.get();
    return nullptr;
}

void TopLevelWindow::popupMenu(const MenuForm& menu, int x, int y) {
    bool owned = false;
    for (const MenuForm* candidate : form_.menus) owned = owned || candidate == &menu;
    if (!owned || !hwnd()) return;
    trackPopup(menu, {x, y});
}

void TopLevelWindow::trackPopup(const MenuForm& menu, POINT screenPoint) {
    MenuCommands popupCommands;
    unique_hmenu popup = buildPopup(menu, popupCommands);
    // The owner must be in the foreground for the menu to close on a click elsewhere.
    ::SetForegroundWindow(hwnd());
    UINT chosen = static_cast<UINT>(::TrackPopupMenuEx(
        popup.get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
        screenPoint.x, screenPoint.y, hwnd(), nullptr));
    if (hwnd()) ::PostMessageW(hwnd(), WM_NULL, 0, 0);
    if (Handler handler = popupCommands.find(chosen); handler && eventsDelivered()) handler();
}

// Sent up from the control that was right-clicked; from the keyboard the
// point is -1, -1 and the menu opens at the control's corner.
bool TopLevelWindow::onContextMenu(HWND clicked, LPARAM screenPoint) {
    if (eventsHeld_) return false;
    for (const auto& control : controls_) {
        if (control->hwnd() != clicked || !control->form().contextMenu) continue;
        POINT point{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
        if (point.x == -1 && point.y == -1) {
            point = {};
            ::ClientToScreen(clicked, &point);
        }
        trackPopup(*control->form().contextMenu, point);
        return true;
    }
    return false;
}

// A key held down repeats; its command runs once per press.
bool TopLevelWindow::runKeyCommand(WPARAM virtualKey, LPARAM flags, bool typing) {
    if (eventsHeld_) return false;
    int keys = heldModifiers();
    bool repeated = (flags & (1 << 30)) != 0;
    EventScope scope(this);
    for (const auto& control : controls_) {
        Handler handler = control->commandForKey(virtualKey, keys, typing);
        if (!handler) continue;
        if (!repeated && eventsDelivered()) handler();
        return true;
    }
    for (const KeyCommandForm& command : form_.keyCommands) {
        if (static_cast<WPARAM>(command.key) != virtualKey || command.keys != keys ||
            (typing && !command.whileTyping))
            continue;
        if (!repeated && command.onPressed && eventsDelivered()) command.onPressed();
        return true;
    }
    return false;
}

LRESULT TopLevelWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    EventScope scope(this);
    switch (message) {
        case WM_SIZE:
            dockControls();
            if (!eventsHeld_ && form_.onSizeChanged && eventsDelivered()) form_.onSizeChanged();
            return 0;
        case WM_ACTIVATE:
            onActivate(wParam);
            if (keepFocusAcrossActivation(wParam)) return 0;
            break;
        case WM_SETFOCUS:
            // Restored from the taskbar after an activation while minimised.
            if (!::IsIconic(hwnd()) && giveFocusBack()) return 0;
            break;
        case WM_COMMAND:
            onCommand(wParam, lParam);
            return 0;
        case WM_CONTEXTMENU:
            // Elsewhere, the caption's system menu among others.
            if (onContextMenu(reinterpret_cast<HWND>(wParam), lParam)) return 0;
            break;
        case WM_CTLCOLORSTATIC:
            return onColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        case WM_ERASEBKGND:
            onEraseBackground(reinterpret_cast<HDC>(wParam));
            return 1;
        case WM_DISPLAYCHANGE:
            forgetScreenSize();
            break;
        case WM_FONTCHANGE:
            forgetInstalledFamilies();
            break;
        case WM_DPICHANGED:
            forgetScreenSize();
            onDpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_CLOSE:
            if (!eventsHeld_ && form_.mayClose && eventsDelivered() && !form_.mayClose()) return 0;
            destroyNow(true);
            return 0;
        case WM_QUERYENDSESSION:
            return onQueryEndSession();
        case WM_SETCURSOR:
            // Children ask their window first; the busy pointer covers them too.
            if (HCURSOR busy = busyPointerFor(id()); busy && LOWORD(lParam) == HTCLIENT) {
                ::SetCursor(busy);
                return TRUE;
            }
            break;
        case WM_CANCELMODE:
            // Sent to the active window; DefWindowProc frees only its own capture.
            cancelControlsDrag();
            break;
        case kMsgDestroyRequested:
            if (destroyPending_) destroyWithOthersRequested();
            return 0;
        case WM_HOTKEY:
            onHotkey(wParam);
            return 0;
        case kMsgFileDropped:
            dropTarget_.deliverDropped();
            return 0;
        case WM_DESTROY: {
            bool heldKeys = hotkeys_.holdsAny();
            hotkeys_.releaseAll();
            letSessionEnd();
            if (form_.wheelWithoutFocus) releaseWheelHook(hwnd());
            dropTarget_.reset();
            // A key this window shared with others passes to one of them.
            if (heldKeys)
                for (const auto& window : runtime().openWindows)
                    if (window.get() != this)
                        topLevel(window.get())->hotkeys_.retake(heldByAnotherWindow);
            break;
        }
    }
    return defaultProc(message, wParam, lParam);
}

// Laid out again from the form, as at creation. A window without a frame is laid
// out by its handlers in screen pixels and keeps its bounds.
void TopLevelWindow::onDpiChanged(int dpi, const RECT& suggested) {
    if (form_.frame == FrameStyle::none) return;
    for (const auto& control : controls_) control->applyDpi(dpi);
    dockControls();
    SIZE before = outerSize(hwnd());
    moveTo(hwnd(), suggested);
    SIZE after = outerSize(hwnd());
    // A move alone sends no size change, yet the controls are back at their form bounds.
    bool sizeChanged = before.cx != after.cx || before.cy != after.cy;
    if (!sizeChanged && !eventsHeld_ && form_.onSizeChanged && eventsDelivered())
        form_.onSizeChanged();
}

void TopLevelWindow::onActivate(WPARAM wParam) {
    if (LOWORD(wParam) == WA_INACTIVE || eventsHeld_ || !form_.onActivated) return;
    RuntimeState& state = runtime();
    // While the activation handler runs, further activations fire nothing.
    if (state.inActivationHandler || !eventsDelivered()) return;
    state.inActivationHandler = true;
    form_.onActivated();
    state.inActivationHandler = false;
}

// As dialogs do: the control that had the keyboard when the window was left
// gets it back on return, where the default would give it to the frame, and
// an open text box would lose its keys to the window's shortcuts.
bool TopLevelWindow::keepFocusAcrossActivation(WPARAM wParam) {
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        focusedChild_ = focus && ::IsChild(hwnd(), focus) ? focus : nullptr;
        return false;
    }
    const bool minimised = HIWORD(wParam) != 0;
    return !minimised && giveFocusBack();
}

bool TopLevelWindow::giveFocusBack() {
    HWND child = std::exchange(focusedChild_, nullptr);
    for (const auto& control : controls_)
        if (!child && control->takesKeyboardFirst()) child = control->hwnd();
    if (!child || !::IsChild(hwnd(), child) || !::IsWindowVisible(child)) return false;
    ::SetFocus(child);
    return true;
}

void TopLevelWindow::onCommand(WPARAM wParam, LPARAM lParam) {
    if (lParam != 0 || HIWORD(wParam) != 0 || eventsHeld_) return;
    timestamp("command");
    if (Handler handler = commands_.find(LOWORD(wParam)); handler && eventsDelivered()) handler();
}

// A window on its way out starts nothing more.
void TopLevelWindow::fileDropped(std::wstring_view path) {
    if (eventsHeld_ || destroyPending_ || destroying_ || !form_.onFileDropped) return;
    EventScope scope(this);
    if (eventsDelivered()) form_.onFileDropped(path);
}

void TopLevelWindow::onHotkey(WPARAM id) {
    if (eventsHeld_ || destroyPending_ || destroying_) return;
    if (Handler handler = hotkeys_.handlerFor(hwnd(), id); handler && eventsDelivered()) handler();
}

int TopLevelWindow::topDockHeight(int width) const {
    int dpi = windowDpi(hwnd());
    int height = 0;
    for (const auto& control : controls_)
        if (control->form().dock == Dock::top && control->hwnd())
            height += control->dockedHeight(width, dpi);
    return height;
}

int TopLevelWindow::topDockWidth() const {
    int width = 0;
    for (const auto& control : controls_)
        if (control->form().dock == Dock::top && control->hwnd())
            width = std::max(width, control->naturalWidth());
    return width;
}

// Controls docked at the top take the height they ask for at the client's
// width; one docked to fill takes what is left.
void TopLevelWindow::dockControls() {
    RECT client{};
    if (!hwnd() || !::GetClientRect(hwnd(), &client)) return;
    int dpi = windowDpi(hwnd());
    int top = 0;
    for (const auto& control : controls_) {
        if (control->form().dock != Dock::top || !control->hwnd()) continue;
        int height = control->dockedHeight(client.right, dpi);
        ::SetWindowPos(control->hwnd(), nullptr, 0, top, client.right, height,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        top += height;
    }
    for (const auto& control : controls_) {
        if (control->form().dock != Dock::fill || !control->hwnd()) continue;
        ::SetWindowPos(control->hwnd(), nullptr, 0, top, client.right,
                       std::max<LONG>(0, client.bottom - top), SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Windows asks every window; one that answers FALSE keeps the session, and
// the reason it has given is what Windows shows the user for it. Text being
// typed is committed first, as closing does, so that it counts as an edit.
LRESULT TopLevelWindow::onQueryEndSession() {
    if (eventsHeld_ || !eventsDelivered()) return TRUE;
    commitTyping();
    if (!form_.keepsSession || !eventsDelivered() || !form_.keepsSession()) return TRUE;
    std::wstring reason(form_.sessionKeptBecause);
    if (!sessionKept_ && ::ShutdownBlockReasonCreate(hwnd(), reason.c_str())) sessionKept_ = true;
    activate();
    return FALSE;
}

void TopLevelWindow::commitTyping() {
    for (const auto& control : controls_)
        if (control->form().kind == TextEntryControl::kKind)
            static_cast<TextEntryControl*>(control.get())->commit();
}

void TopLevelWindow::sessionConditionChanged() {
    if (sessionKept_ && !(form_.keepsSession && form_.keepsSession())) letSessionEnd();
}

void TopLevelWindow::letSessionEnd() {
    if (sessionKept_ && ::ShutdownBlockReasonDestroy(hwnd())) sessionKept_ = false;
}

void TopLevelWindow::cancelControlsDrag() {
    HWND holder = ::GetCapture();
    if (!holder || holder == hwnd() || !::IsChild(hwnd(), holder)) return;
    ::SendMessageW(holder, WM_CANCELMODE, 0, 0);
}

// The wheel goes to the control under the pointer, whichever has the focus.
LRESULT TopLevelWindow::onColorStatic(HDC dc, HWND controlWindow) {
    for (const auto& control : controls_)
        if (control->hwnd() == controlWindow)
            if (HBRUSH brush = control->colorStatic(dc)) return reinterpret_cast<LRESULT>(brush);
    return defaultProc(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                       reinterpret_cast<LPARAM>(controlWindow));
}

void TopLevelWindow::onEraseBackground(HDC dc) {
    RECT client{};
    ::GetClientRect(hwnd(), &client);
    ::FillRect(dc, &client, background_ ? background_.get() : ::GetSysColorBrush(COLOR_BTNFACE));
}

}  // namespace win32
