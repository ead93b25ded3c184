/*
 * Keeps the primary display's size once a query gives two positive sides; any other answer is
 * returned but asked for again next time.
 */
#include "platform/win32/display/screen_metrics.h"

namespace win32 {

namespace {
SIZE cachedSize{};
bool cached = false;
}  // namespace

SIZE primaryScreenSize() {
    if (!cached) {
        cachedSize = {::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
        cached = cachedSize.cx > 0 && cachedSize.cy > 0;
    }
    return cachedSize;
}

void forgetScreenSize() {
    cached = false;
}

}  // namespace win32
