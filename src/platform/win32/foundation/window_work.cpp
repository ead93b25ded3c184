/*
 * Keeps one process-wide list that ties a window to a key and a cancel callback. An entry leaves
 * by key when its work ends, or by window when the window goes, and the busy pointer follows from
 * whether one remains. The list has no lock, so its callers must share one thread.
 */
#include "platform/win32/foundation/window_work.h"

#include <algorithm>
#include <vector>

namespace win32 {

namespace {

struct Work {
    WindowId window;
    std::uint64_t key = 0;
    std::function<void()> cancel;
};

std::vector<Work>& underWay() {
    static std::vector<Work> work;
    return work;
}

}  // namespace

void beginWindowWork(WindowId window, std::uint64_t key, std::function<void()> cancel) {
    underWay().push_back({window, key, std::move(cancel)});
}

void endWindowWork(std::uint64_t key) {
    std::erase_if(underWay(), [&](const Work& work) { return work.key == key; });
}

bool windowHasWorkUnderWay(WindowId window) {
    return std::ranges::any_of(underWay(), [&](const Work& work) { return work.window == window; });
}

void cancelWorkOf(WindowId window) {
    // Entries leave the shared list before their callbacks run, so a callback that calls
    // beginWindowWork or endWindowWork does not change the vector while it is being walked.
    std::vector<Work> cancelled;
    std::erase_if(underWay(), [&](Work& work) {
        if (work.window != window) return false;
        cancelled.push_back(std::move(work));
        return true;
    });
    for (Work& work : cancelled)
        if (work.cancel) work.cancel();
}

HCURSOR busyPointerFor(WindowId window) {
    return windowHasWorkUnderWay(window) ? ::LoadCursorW(nullptr, IDC_APPSTARTING) : nullptr;
}

void refreshPointerOver(HWND window) {
    POINT at{};
    if (!window || !::GetCursorPos(&at)) return;
    HWND under = ::WindowFromPoint(at);
    if (!under || (under != window && !::IsChild(window, under))) return;
    // WM_SETCURSOR carries the hit-test code in its low word, so the window is asked for it first.
    const LRESULT hit = ::SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
    ::SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
                   MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE));
}

}  // namespace win32
