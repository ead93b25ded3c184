// The canvas drawing operations that the handlers call.

#include "platform/operations.h"
#include "platform/win32/controls/canvas_control.h"
#include "platform/win32/foundation/open_windows.h"

using namespace win32;

// The control is looked up from its form on every call. A form with no CanvasControl behind it
// makes the call do nothing, and the handler gets no sign that the style was not set.
void setBrushStyle(const ControlForm& canvas, BrushStyle style) {
    if (CanvasControl* control = findControlAs<CanvasControl>(canvas))
        control->setBrushStyle(style);
}

// Takes a width and a height, while drawEllipse and drawRectangle take right and bottom edges: a
// span from 10 to 30 is left 10, width 20 here, but left 10, right 30 there.
void clearCanvas(const ControlForm& canvas, int left, int top, int width, int height) {
    if (CanvasControl* control = findControlAs<CanvasControl>(canvas))
        control->clear(left, top, width, height);
}

void drawEllipse(const ControlForm& canvas, int left, int top, int right, int bottom) {
    if (CanvasControl* control = findControlAs<CanvasControl>(canvas))
        control->drawEllipse(left, top, right, bottom);
}

void drawLine(const ControlForm& canvas, int x1, int y1, int x2, int y2) {
    if (CanvasControl* control = findControlAs<CanvasControl>(canvas))
        control->drawLine(x1, y1, x2, y2);
}

void drawRectangle(const ControlForm& canvas, int left, int top, int right, int bottom) {
    if (CanvasControl* control = findControlAs<CanvasControl>(canvas))
        control->drawRectangle(left, top, right, bottom);
}
