#pragma once

// Pins: pictures kept on screen above every window, each a window of its own.

#include <functional>
#include <optional>

#include "image/picture.h"
#include "platform/forms.h"
#include "platform/operations.h"

struct PinPlacement {
    // The window it came from: a picture that is no capture of this run is
    // centred on its display.
    WindowId cameFrom;
    // Centred there even when it is such a capture.
    bool centred = false;
    // Centred on this point instead, inside its display's work area.
    std::optional<ScreenPoint> atPointer;
};

// What a pin's 编辑图片 does with its picture: opens an editor, whose 完成
// sends the picture where the window the pin came from sends its own.
using PictureEditor = std::function<void(WindowId opener, Picture picture)>;

// Opens a new pin of `picture` at 100 % (less only past what a window can
// be), where it was captured in this run or as `placement` says; nothing for
// an empty or unreadable picture, a message when the memory cannot be had.
// The pin keeps its own decoded copy; `picture` is not kept.
void pinPicture(const Picture& picture, const PinPlacement& placement, PictureEditor edit);

// A pin of the clipboard's picture at the pointer, opened by the event window;
// a beep when it holds none.
void pinClipboardPicture(PictureEditor edit);

// Ctrl+Alt+T, held while a main window or a pin is open; `onPressed` pins the
// clipboard's picture with pinClipboardPicture.
constexpr HotkeyForm pinClipboardHotkey(Handler onPressed) {
    return {.key = HotkeyKey::letterT,
            .ctrl = true,
            .alt = true,
            .onPressed = onPressed,
            .does = L"把剪贴板中的图片钉在桌面"};
}

// While the overlay is open pins stay visible beneath it; afterwards they are
// above every window again.
void lowerPins();
void raisePins();

extern const WindowForm PinWindow;
extern const ControlForm 钉图画面;
extern const MenuForm 钉图菜单;
