#pragma once

#include <windows.h>

namespace win32 {

// Waits `milliseconds` answering what other threads and programs send to this
// thread (a broadcast waits for every program's answer) and repainting its
// windows. What was posted to it, input and commands, stays queued for the
// message loop, so that no command of the user starts inside the wait.
void waitAnsweringSentMessages(DWORD milliseconds);

// The same, ending early once `object` is signalled; whether it was.
bool waitAnsweringSentMessages(HANDLE object, DWORD milliseconds);

}  // namespace win32
