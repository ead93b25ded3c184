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

// Where a region chosen for a long capture goes, run as a handler of the
// overlay at the release; `replaced` stays closed, to be opened again by
// whoever the receiver hands it to.
using RegionReceiver = void (*)(const WindowForm& replaced, Rect region);

// The same overlay, whose release hands over the region instead of a capture:
// with none chosen, `replaced` is opened again as after 进行截图.
void openOverlayForRegion(const WindowForm& replaced, RegionReceiver receive);

void onCanvasMouseMove(int x, int y, int keys);
