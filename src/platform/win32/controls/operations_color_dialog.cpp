// The system's colour dialog.

#include <windows.h>

#include <commdlg.h>

#include "platform/operations.h"
#include "platform/win32/foundation/open_windows.h"

using namespace win32;

std::optional<Rgb> chooseColor(const WindowForm& owner, Rgb initial) {
    OpenWindow* window = findWindow(owner);
    // The dialog's sixteen custom colours live as long as the process.
    static COLORREF customColors[16] = {};
    CHOOSECOLORW choose{};
    choose.lStructSize = sizeof(choose);
    // Without a window for the form the dialog has no owner, so it disables no window while it is
    // open.
    choose.hwndOwner = window ? window->hwnd() : nullptr;
    choose.rgbResult = RGB(initial.red, initial.green, initial.blue);
    choose.lpCustColors = customColors;
    choose.Flags = CC_RGBINIT | CC_FULLOPEN;
    // ChooseColorW returns zero for a cancel and for a failure alike, so an empty result covers
    // both and the custom colours are the only state kept.
    if (!::ChooseColorW(&choose)) return std::nullopt;
    return Rgb{GetRValue(choose.rgbResult), GetGValue(choose.rgbResult),
               GetBValue(choose.rgbResult)};
}
