#pragma once

#include "image/image_bytes.h"
#include "platform/forms.h"

// The save dialog of every window that saves a picture; each window lists it
// among its controls and has its own.
extern const ControlForm 保存对话框;

// Asks for a file with the event window's save dialog and saves `image` there
// as its name's format says; false when cancelled or when the save failed (the
// user was told).
bool savePictureThroughDialog(const ImageBytes& image);
