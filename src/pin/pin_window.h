#pragma once

// Pins: pictures kept on screen above every window, each a window of its own.

#include <optional>

#include "image/image_bytes.h"
#include "image/rect.h"
#include "platform/forms.h"
#include "platform/operations.h"

struct PinPlacement {
    // Where the picture was captured in this run, when it was.
    std::optional<Rect> capturedRegion;
    // The window it came from: without a region, the pin is centred on its display.
    WindowId cameFrom;
};

// Opens a new pin of a copy of `picture` at 100 %; nothing for an empty or
// unreadable picture.
void pinPicture(const ImageBytes& picture, const PinPlacement& placement);

// While the overlay is open pins stay visible beneath it; afterwards they are
// above every window again.
void lowerPins();
void raisePins();

extern const WindowForm PinWindow;
extern const ControlForm 钉图画面;
extern const ControlForm 钉图对话框;
extern const MenuForm 钉图菜单;
