#pragma once

// Functions of Windows versions after 7, found at run time so that the exe still
// loads where they are missing. A caller asks `get()` and, when it is null, takes
// the fallback that older systems offer; never a version number.
//
// To add one: declare it below with the library that exports it, and name it in
// tests/imports/newer_than_windows7.txt with its minimum version.

#include <windows.h>
// After windows.h.
#include <shellscalingapi.h>

namespace win32 {

enum class SystemLibrary { user32, shcore };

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

// DPI: Windows 10 1703.
inline constinit SystemFunction<decltype(::SetProcessDpiAwarenessContext)>
    setProcessDpiAwarenessContext{SystemLibrary::user32, "SetProcessDpiAwarenessContext"};
// DPI: Windows 10 1607.
inline constinit SystemFunction<decltype(::GetDpiForWindow)> getDpiForWindow{SystemLibrary::user32,
                                                                             "GetDpiForWindow"};
inline constinit SystemFunction<decltype(::GetDpiForSystem)> getDpiForSystem{SystemLibrary::user32,
                                                                             "GetDpiForSystem"};
inline constinit SystemFunction<decltype(::SystemParametersInfoForDpi)> systemParametersInfoForDpi{
    SystemLibrary::user32, "SystemParametersInfoForDpi"};
// DPI: Windows 8.1, in shcore.dll, which Windows 7 and 8 do not have.
inline constinit SystemFunction<decltype(::SetProcessDpiAwareness)> setProcessDpiAwareness{
    SystemLibrary::shcore, "SetProcessDpiAwareness"};
inline constinit SystemFunction<decltype(::GetDpiForMonitor)> getDpiForMonitor{
    SystemLibrary::shcore, "GetDpiForMonitor"};

}  // namespace win32
