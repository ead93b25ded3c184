#include "overlay/overlay_window.h"
#include "overlay/selection_state.h"
#include "overlay/selection_tracker.h"
#include "platform/operations.h"

namespace {
constexpr double circleRadius = 10.0;
}

// Each move redraws the canvas from a clear one: the circle and crosshair at the
// pointer and, while dragging, the selection from the press point.
void onCanvasMouseMove(int x, int y, int /*keys*/) {
    setBrushStyle(画板1, BrushStyle::hollow);
    int width = screenWidth();
    int height = screenHeight();
    clearCanvas(画板1, 0, 0, width, height);

    drawEllipse(画板1, static_cast<int>(x - circleRadius), static_cast<int>(y - circleRadius),
                static_cast<int>(x + circleRadius), static_cast<int>(y + circleRadius));

    drawLine(画板1, x, y, 0, y);
    drawLine(画板1, x, y, x, 0);
    drawLine(画板1, x, y, screenWidth(), y);
    drawLine(画板1, x, y, x, screenHeight());

    if (updateSelection(x, y)) {
        setBrushStyle(画板1, BrushStyle::solid);
        drawRectangle(画板1, rectFromTopLeft.left, rectFromTopLeft.top, x, y);
    }
}
