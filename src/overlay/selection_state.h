#pragma once

#include <string>

#include "image/picture.h"
#include "image/rect.h"

// The program-wide state shared by every window instance.
// The main window's picture, which it saves, copies, pins and edits; given to
// it by showInMainWindow.
inline Picture currentPicture;
inline std::wstring selectionState;
inline Rect rectFromTopLeft;
inline Rect rectFromBottomRight;
inline Rect rectFromTopRight;
inline Rect rectFromBottomLeft;

void initGlobalState();
void releaseGlobalState();
