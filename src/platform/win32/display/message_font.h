#pragma once

#include <string_view>

#include "platform/win32/foundation/unique_handles.h"

namespace win32 {

// The system's message font, the one its dialogs and labels use, at `dpi`;
// null when the system gives no metrics.
unique_hfont guiFontAt(int dpi);

// The message font's family at an em of `pixelHeight` pixels, anti-aliased;
// the stock GUI font's family when the system gives no metrics.
LOGFONTW messageFontOfHeight(int pixelHeight, bool bold);

// The font a text mark is typed and drawn in, at an em of `pixelHeight`: the
// message font's family, or for a text holding CJK characters the first
// installed of the families text_family.h names (the message font's when none
// is). What is installed is looked up once, and again after a font change.
LOGFONTW textFontOfHeight(int pixelHeight, bool cjk);
// Fonts were added or removed (WM_FONTCHANGE).
void forgetInstalledFamilies();

}  // namespace win32
