#pragma once

#include "marks/marks.h"
#include "platform/win32/drawing/gdiplus_session.h"

namespace win32 {

// A filled circle of `diameter` at `centre` with `number` in bold digits of
// the message font's family, centred and shrunk to fit however many digits.
void drawStepMarker(Gdiplus::Graphics& graphics, MarkPoint centre, float diameter, int number,
                    Rgb fill);

}  // namespace win32
