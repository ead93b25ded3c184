// An owner's release keeps the thread's last error: a failed call is still
// what GetLastError tells of after an owner is reset or goes out of scope,
// even when the release itself sets the last error (GlobalUnlock ending a
// lock says NO_ERROR, UnregisterHotKey of a key never held fails).

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "platform/win32/foundation/unique_handles.h"

namespace {

// Fails as a checked call does, and gives its error.
DWORD failACall() {
    EXPECT_EQ(::GetFileAttributesW(L"C:\\no such folder\\no such file"), INVALID_FILE_ATTRIBUTES);
    return ::GetLastError();
}

struct ResetCase {
    const char* name;
    // Makes an owner, calls `between` while it owns its value, then resets it.
    std::function<void(const std::function<void()>& between)> run;
};

TEST(UniqueHandles, AResetAfterAFailedCallLeavesItsLastError) {
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    win32::unique_hglobal memory(::GlobalAlloc(GMEM_MOVEABLE, 16));
    ASSERT_TRUE(memory);
    const ResetCase cases[] = {
        {"a lock whose unlock ends it",
         [&](const auto& between) {
             win32::unique_global_lock lock(memory.get());
             ASSERT_NE(lock.data(), nullptr);
             between();
             lock.reset();
         }},
        {"a hotkey the window never held",
         [&](const auto& between) {
             win32::unique_hotkey hotkey(window, 0x3ABC);
             between();
             hotkey.reset();
         }},
        {"a hotkey going out of scope",
         [&](const auto& between) {
             win32::unique_hotkey hotkey(window, 0x3ABD);
             between();
         }},
    };
    for (const ResetCase& c : cases) {
        SCOPED_TRACE(c.name);
        DWORD failure = 0;
        c.run([&] { failure = failACall(); });
        EXPECT_NE(failure, 0u);
        EXPECT_EQ(::GetLastError(), failure);
    }
    ::DestroyWindow(window);
}

}  // namespace
