/*
 * Tells Wine from Windows and reads the build number by asking ntdll at run time, keeps that
 * answer for the life of the process, and asks afresh about desktop composition on each call.
 */
#include "platform/win32/capture/system_kind.h"

#include <windows.h>
// After windows.h.
#include <dwmapi.h>

namespace win32 {

namespace {

using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);

SystemKind lookUpSystemKind() {
    SystemKind kind;
    // Loaded into every process.
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    if (!ntdll) return kind;
    kind.wine = ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
    auto rtlGetVersion = reinterpret_cast<RtlGetVersionFunction>(
        reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetVersion")));
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof(version);
    // Zero is the success status; without it `build` keeps the value SystemKind starts with.
    if (rtlGetVersion && rtlGetVersion(&version) == 0) kind.build = version.dwBuildNumber;
    return kind;
}

}  // namespace

SystemKind runningSystemKind() {
    static const SystemKind kind = lookUpSystemKind();
    return kind;
}

bool desktopIsComposed() {
    BOOL enabled = FALSE;
    return SUCCEEDED(::DwmIsCompositionEnabled(&enabled)) && enabled;
}

}  // namespace win32
