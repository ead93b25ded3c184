#pragma once

// Records the stretching mode of every scaled StretchBlt and StretchDIBits the
// test exe makes, by pointing its own imports of them at recorders that then
// call gdi32. Windows averages a reduced picture only in HALFTONE mode (Wine 8
// does not average at all), so what can be checked here is the mode asked for.

#include <windows.h>

#include <cstring>
#include <vector>

namespace test_stretch {

struct Stretch {
    int mode;  // GetStretchBltMode at the call
    bool reduced;
};

inline std::vector<Stretch>& seen() {
    static std::vector<Stretch> calls;
    return calls;
}

inline void record(HDC dc, int toWidth, int toHeight, int fromWidth, int fromHeight) {
    if (toWidth == fromWidth && toHeight == fromHeight) return;  // a plain copy
    seen().push_back({::GetStretchBltMode(dc), toWidth < fromWidth || toHeight < fromHeight});
}

using StretchBltCall = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, DWORD);
using StretchDIBitsCall = int(WINAPI*)(HDC, int, int, int, int, int, int, int, int, const void*,
                                       const BITMAPINFO*, UINT, DWORD);

inline StretchBltCall realStretchBlt = nullptr;
inline StretchDIBitsCall realStretchDIBits = nullptr;

inline BOOL WINAPI recordStretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int sx,
                                    int sy, int sw, int sh, DWORD rop) {
    record(dc, width, height, sw, sh);
    return realStretchBlt(dc, x, y, width, height, source, sx, sy, sw, sh, rop);
}

inline int WINAPI recordStretchDIBits(HDC dc, int x, int y, int width, int height, int sx, int sy,
                                      int sw, int sh, const void* bits, const BITMAPINFO* info,
                                      UINT usage, DWORD rop) {
    record(dc, width, height, sw, sh);
    return realStretchDIBits(dc, x, y, width, height, sx, sy, sw, sh, bits, info, usage, rop);
}

// Points the exe's import of `function` from gdi32 at `replacement`; returns
// what it pointed at, or null when the exe does not import it.
inline void* redirectImport(const char* function, void* replacement) {
    auto* base = reinterpret_cast<BYTE*>(::GetModuleHandleW(nullptr));
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
    for (; library->Name; ++library) {
        if (_stricmp(reinterpret_cast<const char*>(base + library->Name), "gdi32.dll") != 0)
            continue;
        auto* name = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
        auto* address = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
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

// Recording from construction to destruction.
class Recorder {
  public:
    Recorder() {
        seen().clear();
        realStretchBlt = reinterpret_cast<StretchBltCall>(
            redirectImport("StretchBlt", reinterpret_cast<void*>(&recordStretchBlt)));
        realStretchDIBits = reinterpret_cast<StretchDIBitsCall>(
            redirectImport("StretchDIBits", reinterpret_cast<void*>(&recordStretchDIBits)));
    }
    ~Recorder() {
        if (realStretchBlt) redirectImport("StretchBlt", reinterpret_cast<void*>(realStretchBlt));
        if (realStretchDIBits)
            redirectImport("StretchDIBits", reinterpret_cast<void*>(realStretchDIBits));
    }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    bool active() const { return realStretchBlt && realStretchDIBits; }
};

// How many recorded stretches reduced or enlarged in `mode`, and in any other.
struct Tally {
    int inMode = 0, otherwise = 0;
};

inline Tally tally(bool reduced, int mode) {
    Tally t;
    for (const Stretch& s : seen())
        if (s.reduced == reduced) ++(s.mode == mode ? t.inMode : t.otherwise);
    return t;
}

}  // namespace test_stretch
