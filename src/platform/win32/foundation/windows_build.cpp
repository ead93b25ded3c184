#include "platform/win32/foundation/windows_build.h"

#include <windows.h>

namespace win32 {

namespace {
// ntdll exports it on every Windows; the SDK declares it only for drivers.
using RtlGetVersionCall = LONG(WINAPI*)(OSVERSIONINFOW*);
}  // namespace

std::uint32_t windowsBuild() {
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    if (!ntdll) return 0;
    auto call = reinterpret_cast<RtlGetVersionCall>(
        reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetVersion")));
    OSVERSIONINFOW version{sizeof(version)};
    if (!call || call(&version) != 0) return 0;
    return version.dwBuildNumber;
}

}  // namespace win32
