#pragma once

#include "image/picture.h"
#include "platform/forms.h"

extern const WindowForm OverlayWindow;
extern const ControlForm 画板1;
extern const MenuForm 弹出菜单;

// Where a capture goes, run as a handler of the window the overlay replaced.
using CaptureReceiver = void (*)(Picture captured);

// Opens the overlay in place of `replaced`: that window is closed as the
// overlay opens and opened again as it closes, with `receive` given the
// region captured, if one was (a capture that fails has said why).
void openOverlay(const WindowForm& replaced, CaptureReceiver receive);

void onCanvasMouseMove(int x, int y, int keys);
