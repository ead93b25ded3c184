/*
 * Drains GDI's batch first, then peeks the queue with PM_NOREMOVE, so no queued message is
 * consumed.
 */
#include "platform/win32/foundation/screen_flush.h"

#include <windows.h>

#include "platform/win32/foundation/private_messages.h"

namespace win32 {

void flushDrawingToScreen() {
    ::GdiFlush();
    MSG none;
    ::PeekMessageW(&none, nullptr, kMsgNeverPosted, kMsgNeverPosted, PM_NOREMOVE);
}

}  // namespace win32
