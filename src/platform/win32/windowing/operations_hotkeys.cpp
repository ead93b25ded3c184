// Which hotkeys a window could have, and the system setting that may hold one.

#include <cstdint>
#include <optional>

#include "platform/operations.h"
#include "platform/print_screen_snipping.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/foundation/windows_build.h"
#include "platform/win32/windowing/top_level_window.h"

using namespace win32;

namespace {

// The user's "使用 Print Screen 键打开屏幕截图" switch, when it has been set.
std::optional<std::uint32_t> snippingSetting() {
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (::RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Keyboard",
                       L"PrintScreenKeyForSnippingEnabled", RRF_RT_REG_DWORD, nullptr, &value,
                       &size) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

}  // namespace

std::vector<bool> heldHotkeys(const WindowForm& form) {
    TopLevelWindow* window = topLevel(findWindow(form));
    if (!window) return std::vector<bool>(form.hotkeys.size(), false);
    return window->heldHotkeys();
}

PrintScreenSnipping printScreenOpensSystemSnipping() {
    return printScreenSnipping(snippingSetting(), windowsBuild());
}
