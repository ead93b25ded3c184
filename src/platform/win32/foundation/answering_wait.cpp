#include "platform/win32/foundation/answering_wait.h"

namespace win32 {

void waitAnsweringSentMessages(DWORD milliseconds) {
    const ULONGLONG end = ::GetTickCount64() + milliseconds;
    for (;;) {
        // Any PeekMessageW answers what is sent to the thread first.
        MSG message;
        while (::PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
            ::DispatchMessageW(&message);
        const ULONGLONG now = ::GetTickCount64();
        if (now >= end) return;
        if (::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now),
                                        QS_SENDMESSAGE | QS_PAINT) == WAIT_FAILED)
            ::Sleep(static_cast<DWORD>(end - now));
    }
}

}  // namespace win32
