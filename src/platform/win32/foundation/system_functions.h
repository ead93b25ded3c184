#pragma once

// Functions of Windows versions after 7, found at run time so that the exe still
// loads where they are missing. A caller asks `get()` and, when it is null, takes
// the fallback that older systems offer; never a version number.
//
// The build targets Windows 7, whose headers do not declare these functions, so
// their types are declared here. To add one: declare its type and lookup below
// with the library that exports it, and name it in
// tests/imports/newer_than_windows7.txt with its minimum version.

#include <windows.h>

#include <hstring.h>

namespace win32 {

enum class SystemLibrary { user32, shcore, combase };

// The function's address in the library, or null where the system lacks it.
// A library that is not linked is loaded from the system folder on first use.
FARPROC findSystemFunction(SystemLibrary library, const char* name);

// One function of a later Windows, looked up once, on the GUI thread.
template <typename Function>
class SystemFunction {
  public:
    constexpr SystemFunction(SystemLibrary library, const char* name)
        : library_(library), name_(name) {}
    SystemFunction(const SystemFunction&) = delete;
    SystemFunction& operator=(const SystemFunction&) = delete;

    // Null where the system lacks the function or a test hides it.
    Function* get() const;

  private:
    SystemLibrary library_;
    const char* name_;
    mutable FARPROC address_ = nullptr;
    mutable bool lookedUp_ = false;
};

// Testing only: make functions look missing, as on an older system, or stand a
// fake in for one, which sees the calls made. Both last until showSystemFunctions().
void hideSystemFunction(const char* name);
void hideEverySystemFunction();
void replaceSystemFunction(const char* name, FARPROC fake);
void showSystemFunctions();
bool systemFunctionHidden(const char* name);
FARPROC systemFunctionReplacement(const char* name);  // null when none

template <typename Function>
Function* SystemFunction<Function>::get() const {
    if (systemFunctionHidden(name_)) return nullptr;
    if (FARPROC fake = systemFunctionReplacement(name_))
        return reinterpret_cast<Function*>(reinterpret_cast<void*>(fake));
    if (!lookedUp_) {
        address_ = findSystemFunction(library_, name_);
        lookedUp_ = true;
    }
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(address_));
}

// DPI_AWARENESS_CONTEXT and its value DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2.
using DpiAwarenessContext = HANDLE;
inline DpiAwarenessContext perMonitorAwareV2Context() {
    return reinterpret_cast<DpiAwarenessContext>(static_cast<INT_PTR>(-4));
}
// PROCESS_DPI_AWARENESS and MONITOR_DPI_TYPE of shellscalingapi.h.
enum class ProcessDpiAwareness : int { unaware = 0, systemAware = 1, perMonitorAware = 2 };
enum class MonitorDpiType : int { effective = 0 };

using SetProcessDpiAwarenessContextFunction = BOOL WINAPI(DpiAwarenessContext context);
using GetDpiForWindowFunction = UINT WINAPI(HWND window);
using GetDpiForSystemFunction = UINT WINAPI();
using SystemParametersInfoForDpiFunction = BOOL WINAPI(UINT action, UINT parameter, void* value,
                                                       UINT winIni, UINT dpi);
using GetSystemMetricsForDpiFunction = int WINAPI(int index, UINT dpi);
using SetProcessDpiAwarenessFunction = HRESULT WINAPI(ProcessDpiAwareness awareness);
using GetDpiForMonitorFunction = HRESULT WINAPI(HMONITOR monitor, MonitorDpiType type, UINT* dpiX,
                                                UINT* dpiY);

// DPI: Windows 10 1703.
inline constinit SystemFunction<SetProcessDpiAwarenessContextFunction>
    setProcessDpiAwarenessContext{SystemLibrary::user32, "SetProcessDpiAwarenessContext"};
// DPI: Windows 10 1607.
inline constinit SystemFunction<GetDpiForWindowFunction> getDpiForWindow{SystemLibrary::user32,
                                                                         "GetDpiForWindow"};
inline constinit SystemFunction<GetDpiForSystemFunction> getDpiForSystem{SystemLibrary::user32,
                                                                         "GetDpiForSystem"};
inline constinit SystemFunction<SystemParametersInfoForDpiFunction> systemParametersInfoForDpi{
    SystemLibrary::user32, "SystemParametersInfoForDpi"};
inline constinit SystemFunction<GetSystemMetricsForDpiFunction> getSystemMetricsForDpi{
    SystemLibrary::user32, "GetSystemMetricsForDpi"};
// DPI: Windows 8.1, in shcore.dll, which Windows 7 and 8 do not have.
inline constinit SystemFunction<SetProcessDpiAwarenessFunction> setProcessDpiAwareness{
    SystemLibrary::shcore, "SetProcessDpiAwareness"};
inline constinit SystemFunction<GetDpiForMonitorFunction> getDpiForMonitor{SystemLibrary::shcore,
                                                                           "GetDpiForMonitor"};

// The Windows Runtime, for text recognition: Windows 8, in combase.dll.
enum class RoInitType : int { singleThreaded = 0, multiThreaded = 1 };
using RoInitializeFunction = HRESULT WINAPI(RoInitType type);
using RoGetActivationFactoryFunction = HRESULT WINAPI(HSTRING classId, REFIID iid, void** factory);
using WindowsCreateStringFunction = HRESULT WINAPI(const wchar_t* source, UINT32 length,
                                                   HSTRING* string);
using WindowsDeleteStringFunction = HRESULT WINAPI(HSTRING string);
using WindowsGetStringRawBufferFunction = const wchar_t* WINAPI(HSTRING string, UINT32* length);

inline constinit SystemFunction<RoInitializeFunction> roInitialize{SystemLibrary::combase,
                                                                   "RoInitialize"};
inline constinit SystemFunction<RoGetActivationFactoryFunction> roGetActivationFactory{
    SystemLibrary::combase, "RoGetActivationFactory"};
inline constinit SystemFunction<WindowsCreateStringFunction> windowsCreateString{
    SystemLibrary::combase, "WindowsCreateString"};
inline constinit SystemFunction<WindowsDeleteStringFunction> windowsDeleteString{
    SystemLibrary::combase, "WindowsDeleteString"};
inline constinit SystemFunction<WindowsGetStringRawBufferFunction> windowsGetStringRawBuffer{
    SystemLibrary::combase, "WindowsGetStringRawBuffer"};

}  // namespace win32
