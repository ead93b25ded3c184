/*
 * Describes fonts based on the system's message font. messageFontAt reads the metrics,
 * messageFontOfHeight replaces their size and style, and textFontOfHeight may then put in a CJK
 * family. That family is kept in a static until forgetInstalledFamilies clears it.
 */
#include "platform/win32/display/message_font.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "platform/text_family.h"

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
    // A height of -12 at a system DPI of 96 becomes -18 at 144; the sign is kept.
    font.lfHeight = ::MulDiv(font.lfHeight, dpi, systemDpi());
    return true;
}

int CALLBACK noteFamilyFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    // Zero ends the enumeration, as one match is enough.
    return 0;
}

bool familyInstalled(std::wstring_view family) {
    unique_hdc_mem dc(::CreateCompatibleDC(nullptr));
    // The name needs room for its terminating null, which the zeroed LOGFONTW supplies.
    if (!dc || family.size() >= LF_FACESIZE) return false;
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    family.copy(wanted.lfFaceName, family.size());
    bool found = false;
    ::EnumFontFamiliesExW(dc.get(), &wanted, noteFamilyFound, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

// No value means not looked up yet. An empty name is a result too, and keeps the search from being
// repeated.
std::optional<std::wstring>& chosenCjkFamily() {
    static std::optional<std::wstring> family;
    return family;
}

}  // namespace

void forgetInstalledFamilies() {
    chosenCjkFamily().reset();
}

LOGFONTW textFontOfHeight(int pixelHeight, bool cjk) {
    LOGFONTW font = messageFontOfHeight(pixelHeight, false);
    if (!cjk) return font;
    std::optional<std::wstring>& family = chosenCjkFamily();
    if (!family) family = std::wstring(cjkFamily(familyInstalled));
    if (!family->empty()) {
        // copy writes no terminating null, so the rest of a longer old name would stay behind the
        // new one.
        std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), L'\0');
        family->copy(font.lfFaceName, LF_FACESIZE - 1);
    }
    return font;
}

LOGFONTW messageFontOfHeight(int pixelHeight, bool bold) {
    LOGFONTW font{};
    if (!messageFontAt(systemDpi(), font))
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    // A negative height sets the em; a positive one would set the cell, with its internal leading.
    // The DPI asked for above therefore has no effect on the size.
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
