#include "platform/win32/display/dpi_awareness.h"

#include "platform/win32/foundation/system_functions.h"

namespace win32 {

void becomeDpiAware() {
    // Access denied: the manifest has set the awareness already.
    if (auto setContext = setProcessDpiAwarenessContext.get()) {
        if (setContext(perMonitorAwareV2Context()) || ::GetLastError() == ERROR_ACCESS_DENIED)
            return;
    }
    if (auto setAwareness = setProcessDpiAwareness.get()) {
        HRESULT result = setAwareness(ProcessDpiAwareness::perMonitorAware);
        if (SUCCEEDED(result) || result == E_ACCESSDENIED) return;
    }
    // Windows 7 and 8 have one DPI for the whole desktop.
    ::SetProcessDPIAware();
}

}  // namespace win32
