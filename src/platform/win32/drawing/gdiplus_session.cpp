/*
 * Starts GDI+ through a replaceable call and keeps the outcome in a static, so a failed start is
 * not tried again.
 */
#include "platform/win32/drawing/gdiplus_session.h"

namespace win32 {

GdiplusStartupCall& gdiplusStartupCall() {
    static GdiplusStartupCall call = Gdiplus::GdiplusStartup;
    return call;
}

bool gdiplusStarted() {
    static const bool started = [] {
        Gdiplus::GdiplusStartupInput input;
        ULONG_PTR token = 0;
        return gdiplusStartupCall()(&token, &input, nullptr) == Gdiplus::Ok;
    }();
    return started;
}

}  // namespace win32
