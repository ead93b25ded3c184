/*
 * Blocks the calling thread until a deadline or a signalled object, while its sent messages and
 * paint requests are still served. The overload without an object passes null, so only the
 * deadline ends its loop.
 */
#include "platform/win32/foundation/answering_wait.h"

namespace win32 {

bool waitAnsweringSentMessages(HANDLE object, DWORD milliseconds) {
    const ULONGLONG end = ::GetTickCount64() + milliseconds;
    const DWORD count = object ? 1 : 0;
    for (;;) {
        // Any PeekMessageW answers what is sent to the thread first.
        MSG message;
        while (::PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
            ::DispatchMessageW(&message);
        if (object && ::WaitForSingleObject(object, 0) == WAIT_OBJECT_0) return true;
        const ULONGLONG now = ::GetTickCount64();
        if (now >= end) return false;
        // Recomputed on each pass, so a wake after 30 of 100 ms leaves 70 and repaints do not
        // lengthen the wait.
        const auto left = static_cast<DWORD>(end - now);
        const DWORD woke = ::MsgWaitForMultipleObjects(count, object ? &object : nullptr, FALSE,
                                                       left, QS_SENDMESSAGE | QS_PAINT);
        // Without an object `count` is 0 and WAIT_OBJECT_0 reports a message instead, hence the
        // test of `object`.
        if (object && woke == WAIT_OBJECT_0) return true;
        if (woke == WAIT_FAILED) {
            if (object) return ::WaitForSingleObject(object, left) == WAIT_OBJECT_0;
            ::Sleep(left);
        }
    }
}

void waitAnsweringSentMessages(DWORD milliseconds) {
    waitAnsweringSentMessages(nullptr, milliseconds);
}

}  // namespace win32
