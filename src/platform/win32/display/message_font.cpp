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

LOGFONTW messageFontOfHeight(int pixelHeight, bool bold) {
    LOGFONTW font{};
    if (!messageFontAt(systemDpi(), font))
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    font.lfHeight = -pixelHeight;
    font.lfWidth = 0;
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfItalic = FALSE;
    font.lfUnderline = FALSE;
    font.lfQuality = ANTIALIASED_QUALITY;
    return font;
}

unique_hfont guiFontAt(int dpi) {
    LOGFONTW font{};
    if (!messageFontAt(dpi, font)) return {};
    return unique_hfont(::CreateFontIndirectW(&font));
}

}  // namespace win32
