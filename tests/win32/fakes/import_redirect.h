#pragma once

// Points the test exe's own import of a system function at a replacement, so
// that a test can record the calls the platform code makes (it is linked into
// the exe) or answer them as a system Wine does not imitate would.

#include <windows.h>

#include <cstring>

namespace test_imports {

// Points the exe's import of `function` from `library` (e.g. "gdi32.dll") at
// `replacement`; returns what it pointed at, or null when the exe does not
// import it.
inline void* redirectImport(const char* library, const char* function, void* replacement) {
    auto* base = reinterpret_cast<BYTE*>(::GetModuleHandleW(nullptr));
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    auto* imported = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
    for (; imported->Name; ++imported) {
        if (_stricmp(reinterpret_cast<const char*>(base + imported->Name), library) != 0) continue;
        auto* name = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imported->OriginalFirstThunk);
        auto* address = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imported->FirstThunk);
        for (; name->u1.AddressOfData; ++name, ++address) {
            if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal)) continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + name->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
            DWORD protection = 0;
            void* slot = &address->u1.Function;
            ::VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &protection);
            void* before = reinterpret_cast<void*>(address->u1.Function);
            address->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            ::VirtualProtect(slot, sizeof(void*), protection, &protection);
            return before;
        }
    }
    return nullptr;
}

// One import pointed at `replacement` from construction to destruction;
// `original` calls the system's function.
template <typename Function>
class Redirect {
  public:
    Redirect(const char* library, const char* function, Function replacement)
        : library_(library), function_(function) {
        original = reinterpret_cast<Function>(
            redirectImport(library, function, reinterpret_cast<void*>(replacement)));
    }
    ~Redirect() {
        if (original) redirectImport(library_, function_, reinterpret_cast<void*>(original));
    }
    Redirect(const Redirect&) = delete;
    Redirect& operator=(const Redirect&) = delete;

    bool active() const { return original != nullptr; }
    Function original = nullptr;

  private:
    const char* library_;
    const char* function_;
};

}  // namespace test_imports
