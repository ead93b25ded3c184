#include "platform/win32/drawing/gdiplus_session.h"

namespace win32 {

bool& gdiplusFailureForTesting() {
    static bool fail = false;
    return fail;
}

bool gdiplusStarted() {
    static const bool started = [] {
        if (gdiplusFailureForTesting()) return false;
        Gdiplus::GdiplusStartupInput input;
        ULONG_PTR token = 0;
        return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
    }();
    return started;
}

}  // namespace win32
