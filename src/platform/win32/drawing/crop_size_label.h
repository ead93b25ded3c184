#pragma once

// The crop's size on a small filled label beside its frame, readable on any
// picture: white text on a dark box, placed as platform/crop_label.h says.

#include <windows.h>

#include "image/rect.h"
#include "platform/win32/foundation/unique_handles.h"

namespace win32 {

inline constexpr COLORREF kCropLabelFill = RGB(0x20, 0x20, 0x20);

class CropSizeLabel {
  public:
    // Where it shows for `crop` (in picture pixels) framed at `framed` on a
    // client area of `client` size; measured with `dc`.
    RECT bounds(HDC dc, const Rect& crop, const RECT& framed, SIZE client, int dpi);
    void draw(HDC dc, const Rect& crop, const RECT& framed, SIZE client, int dpi);

  private:
    HGDIOBJ fontAt(int dpi);

    unique_hfont font_;
    int fontDpi_ = 0;
};

}  // namespace win32
