#include "platform/win32/display/message_font.h"

#include "platform/win32/display/dpi.h"
#include "platform/win32/foundation/system_functions.h"

namespace win32 {

namespace {

bool messageFontAt(int dpi, LOGFONTW& font) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (auto forDpi = systemParametersInfoForDpi.get();
        forDpi && forDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi)) {
        font = metrics.lfMessageFont;
        return true;
    }
    // Older systems give the metrics at the system DPI only.
    if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        return false;
    font = metrics.lfMessageFont;
    font.lfHeight = ::MulDiv(font.lfHeight, dpi, systemDpi());
    return true;
}

}  // namespace

unique_hfont guiFontAt(int dpi) {
    LOGFONTW font{};
    if (!messageFontAt(dpi, font)) return {};
    return unique_hfont(::CreateFontIndirectW(&font));
}

}  // namespace win32
