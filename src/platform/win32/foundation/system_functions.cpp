/*
 * Finds functions of system libraries by name and keeps the overrides that tests place on them.
 * The hiding, replacing and showing functions edit one shared record. SystemFunction::get reads
 * that record before its cached address, so an override works even after the real function was
 * looked up, and a hidden name wins over a fake.
 */
#include "platform/win32/foundation/system_functions.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win32/foundation/unique_handles.h"

namespace win32 {

namespace {

struct TestedFunctions {
    std::vector<std::string> hiddenNames;
    bool allHidden = false;
    std::vector<std::pair<std::string, FARPROC>> fakes;
};

TestedFunctions& tested() {
    static TestedFunctions functions;
    return functions;
}

// From the system folder only, so that no file beside the exe is taken for it.
HMODULE loadSystemLibrary(const wchar_t* fileName) {
    wchar_t folder[MAX_PATH];
    UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    // When the buffer is too small the call returns the size needed, so a length of MAX_PATH or
    // more means no path was written.
    if (length == 0 || length >= MAX_PATH) return nullptr;
    std::wstring path = std::wstring(folder, length) + L"\\" + fileName;
    return ::LoadLibraryW(path.c_str());
}

HMODULE libraryModule(SystemLibrary library) {
    switch (library) {
        case SystemLibrary::user32:
            // Linked statically, so always loaded.
            return ::GetModuleHandleW(L"user32.dll");
        case SystemLibrary::shcore: {
            // Kept for the life of the process: its functions may be called until the end.
            static unique_hmodule shcore(loadSystemLibrary(L"shcore.dll"));
            return shcore.get();
        }
        // The static is initialised once, so a failed load stays null and is not tried again.
        case SystemLibrary::combase: {
            static unique_hmodule combase(loadSystemLibrary(L"combase.dll"));
            return combase.get();
        }
    }
    return nullptr;
}

}  // namespace

// Null covers both a library that did not load and a name it does not export. Overrides are not
// consulted here.
FARPROC findSystemFunction(SystemLibrary library, const char* name) {
    HMODULE module = libraryModule(library);
    return module ? ::GetProcAddress(module, name) : nullptr;
}

void hideSystemFunction(const char* name) {
    tested().hiddenNames.emplace_back(name);
}

void hideEverySystemFunction() {
    tested().allHidden = true;
}

void replaceSystemFunction(const char* name, FARPROC fake) {
    tested().fakes.emplace_back(name, fake);
}

void showSystemFunctions() {
    // Assigning a fresh value clears the hidden names, the hide-all flag and the fakes together.
    tested() = {};
}

bool systemFunctionHidden(const char* name) {
    const TestedFunctions& functions = tested();
    if (functions.allHidden) return true;
    for (const std::string& hiddenName : functions.hiddenNames)
        if (hiddenName == name) return true;
    return false;
}

// The first match wins: after two replacements of one name, the earlier fake stays in force until
// showSystemFunctions.
FARPROC systemFunctionReplacement(const char* name) {
    for (const auto& [fakeName, fake] : tested().fakes)
        if (fakeName == name) return fake;
    return nullptr;
}

}  // namespace win32
