#pragma once

// Text marks drawn with GDI+ exactly where the text entry showed them: the
// same font family, the same top left corner and the same line breaks and
// line spacing.

#include <string_view>
#include <vector>

#include "platform/forms.h"
#include "platform/win32/drawing/gdiplus_session.h"

namespace win32 {

// Lines of `text` ('\n' between them) at `origin`, in the family the text entry
// types it in (textFontOfHeight) at an em of `pixelHeight`, anti-aliased;
// clipped by `graphics`.
void drawTextInk(Gdiplus::Graphics& graphics, std::wstring_view text, Gdiplus::PointF origin,
                 float pixelHeight, Rgb color);

// The box the same text takes: its widest line by its lines' spacing.
Gdiplus::SizeF measureTextInk(std::wstring_view text, float pixelHeight);

// The lines of `text`, split at each '\n'; an empty text is one empty line.
std::vector<std::wstring_view> textLines(std::wstring_view text);

// The spacing of the lines of `text` in the text entry and drawn, in pixels.
float textLineSpacing(std::wstring_view text, float pixelHeight);

}  // namespace win32
