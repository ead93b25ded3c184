#pragma once

namespace texts {

// The product's title: the main window's caption, the message boxes' and the
// version resource's. The resource script, the manifest, the installer and the
// signing script write it out as they need it; the test title_agrees keeps them
// equal to this one.
inline constexpr wchar_t kProductTitle[] = L"琥柚星截图软件工具V1.0";

}  // namespace texts
