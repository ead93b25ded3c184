#include "platform/win32/windowing/wheel_under_pointer.h"

#include <windowsx.h>

#include <algorithm>
#include <vector>

#include "platform/win32/foundation/unique_handles.h"

namespace win32 {

namespace {

// The windows the hook hands the wheel to, written by the window thread and
// read by the hook's: the open windows' list is the window thread's alone.
class HeldWindows {
  public:
    HeldWindows() { ::InitializeCriticalSection(&lock_); }
    HeldWindows(const HeldWindows&) = delete;
    HeldWindows& operator=(const HeldWindows&) = delete;

    template <typename Use>
    auto locked(Use&& use) {
        ::EnterCriticalSection(&lock_);
        struct Leave {
            CRITICAL_SECTION* lock;
            ~Leave() { ::LeaveCriticalSection(lock); }
        } leave{&lock_};
        return use(windows_);
    }

  private:
    CRITICAL_SECTION lock_;
    std::vector<HWND> windows_;
};

// Never destroyed: the hook's thread may read it until the process ends.
HeldWindows& heldWindows() {
    static HeldWindows* held = new HeldWindows;
    return *held;
}

struct HookThread {
    unique_kernel_handle thread;
    unique_event stop;
    unique_event ready;
    HHOOK hook = nullptr;  // set by the thread before `ready`
};

// Never destroyed either: its handles are closed only once the thread has ended.
HookThread& hookThread() {
    static HookThread* running = new HookThread;
    return *running;
}

// The keys of the thread with the keyboard, as the pointer's message would
// carry them.
WPARAM heldKeys() {
    WPARAM keys = 0;
    if (::GetAsyncKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
    if (::GetAsyncKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
    return keys;
}

LRESULT CALLBACK onLowLevelMouse(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION &&
        handWheelToWindowUnder(static_cast<UINT>(wParam),
                               *reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam)))
        return 1;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// The system calls the hook as a message sent to this thread.
DWORD WINAPI runWheelHook(void* parameter) {
    auto& running = *static_cast<HookThread*>(parameter);
    MSG message;
    ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    running.hook =
        ::SetWindowsHookExW(WH_MOUSE_LL, onLowLevelMouse, ::GetModuleHandleW(nullptr), 0);
    HHOOK hook = running.hook;
    ::SetEvent(running.ready.get());
    if (!hook) return 1;
    HANDLE stop = running.stop.get();
    while (::MsgWaitForMultipleObjects(1, &stop, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
    // Fails, harmlessly, when the system has removed it already.
    ::UnhookWindowsHookEx(hook);
    return 0;
}

// Without a thread or a hook the wheel goes where the system gives it.
void startHookThread() {
    HookThread& running = hookThread();
    running.stop.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    running.ready.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!running.stop || !running.ready) return;
    running.thread.reset(::CreateThread(nullptr, 0, runWheelHook, &running, 0, nullptr));
    if (!running.thread) return;
    HANDLE started[] = {running.ready.get(), running.thread.get()};
    ::WaitForMultipleObjects(2, started, FALSE, INFINITE);
}

void stopHookThread() {
    HookThread& running = hookThread();
    if (running.thread) {
        ::SetEvent(running.stop.get());
        ::WaitForSingleObject(running.thread.get(), INFINITE);
    }
    running = HookThread{};
}

}  // namespace

void sendWheelUnderPointer(MSG& message) {
    if (message.message != WM_MOUSEWHEEL && message.message != WM_MOUSEHWHEEL) return;
    POINT point{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
    HWND under = ::WindowFromPoint(point);
    if (under && ::GetWindowThreadProcessId(under, nullptr) == ::GetCurrentThreadId())
        message.hwnd = under;
}

// A wheel the held window's thread gets anyway (one of its windows has the
// keyboard) goes on to sendWheelUnderPointer. The post is made under the lock,
// so a window past its WM_DESTROY gets none.
bool handWheelToWindowUnder(UINT message, const MSLLHOOKSTRUCT& event) {
    if (message != WM_MOUSEWHEEL || (event.flags & LLMHF_LOWER_IL_INJECTED)) return false;
    HWND under = ::WindowFromPoint(event.pt);
    if (!under) return false;
    HWND root = ::GetAncestor(under, GA_ROOT);
    return heldWindows().locked([&](const std::vector<HWND>& windows) {
        if (std::find(windows.begin(), windows.end(), root) == windows.end()) return false;
        DWORD thread = ::GetWindowThreadProcessId(root, nullptr);
        HWND keyboard = ::GetForegroundWindow();
        if (keyboard && ::GetWindowThreadProcessId(keyboard, nullptr) == thread) return false;
        const short delta = static_cast<short>(HIWORD(event.mouseData));
        return ::PostMessageW(under, WM_MOUSEWHEEL, MAKEWPARAM(heldKeys(), delta),
                              MAKELPARAM(event.pt.x, event.pt.y)) != FALSE;
    });
}

// Every pointer move of the system passes through the hook, so it is held
// only while a window needs it.
void holdWheelHook(HWND window) {
    bool first = heldWindows().locked([&](std::vector<HWND>& windows) {
        windows.push_back(window);
        return windows.size() == 1;
    });
    if (first) startHookThread();
}

void releaseWheelHook(HWND window) {
    bool last = heldWindows().locked([&](std::vector<HWND>& windows) {
        auto held = std::find(windows.begin(), windows.end(), window);
        if (held == windows.end()) return false;
        windows.erase(held);
        return windows.empty();
    });
    if (last) stopHookThread();
}

bool wheelHookHeld() {
    return hookThread().hook != nullptr;
}

}  // namespace win32
