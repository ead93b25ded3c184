#pragma once

// Records the stretching mode of every scaled StretchBlt and StretchDIBits the
// test exe makes, by pointing its own imports of them at recorders that then
// call gdi32. Windows averages a reduced picture only in HALFTONE mode (Wine 8
// does not average at all), so what can be checked here is the mode asked for.

#include <windows.h>

#include <vector>

#include "import_redirect.h"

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

// Recording from construction to destruction.
class Recorder {
  public:
    Recorder() {
        seen().clear();
        realStretchBlt = reinterpret_cast<StretchBltCall>(test_imports::redirectImport(
            "gdi32.dll", "StretchBlt", reinterpret_cast<void*>(&recordStretchBlt)));
        realStretchDIBits = reinterpret_cast<StretchDIBitsCall>(test_imports::redirectImport(
            "gdi32.dll", "StretchDIBits", reinterpret_cast<void*>(&recordStretchDIBits)));
    }
    ~Recorder() {
        if (realStretchBlt)
            test_imports::redirectImport("gdi32.dll", "StretchBlt",
                                         reinterpret_cast<void*>(realStretchBlt));
        if (realStretchDIBits)
            test_imports::redirectImport("gdi32.dll", "StretchDIBits",
                                         reinterpret_cast<void*>(realStretchDIBits));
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
