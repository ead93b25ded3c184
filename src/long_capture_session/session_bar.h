#pragma once

// A long capture's session: a frame around the region, and a bar beside it
// that says how much is stitched, with 自动滚动, 完成 and 取消.

#include "image/picture.h"
#include "image/rect.h"
#include "platform/forms.h"

extern const WindowForm LongCaptureBar;
extern const ControlForm 长截图工具栏;
extern const ControlForm 长截图预览;

// Where the stitched picture goes, run as a handler of the window brought back.
using StitchedReceiver = void (*)(Picture stitched);

// Starts watching `region`. `replaced`, closed by whoever opened the session,
// is opened again as it ends, with `receive` given the picture when it was
// finished rather than cancelled.
void openLongCapture(const WindowForm& replaced, const Rect& region, StitchedReceiver receive);

// Frees a session's picture and takes its frame away, at the program's end.
void releaseLongCapture();
