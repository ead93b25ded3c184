#pragma once

#include "image/picture.h"

// The main window's picture, which it saves, copies, pins and edits; given to
// it by showInMainWindow.
inline Picture currentPicture;

// Frees it, at the program's end.
inline void releaseCurrentPicture() {
    currentPicture = Picture{};
}
