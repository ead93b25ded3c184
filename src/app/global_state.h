#pragma once

#include <string>

#include "overlay/image_bytes.h"
#include "overlay/rect.h"

// The program-wide state shared by every window instance.
inline ImageBytes capturedImage;
inline std::wstring selectionState;
inline Rect rectFromTopLeft;
inline Rect rectFromBottomRight;
inline Rect rectFromTopRight;
inline Rect rectFromBottomLeft;

void initGlobalState();
void releaseGlobalState();
