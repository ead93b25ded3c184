#pragma once

#include <string>

#include "image/image_bytes.h"
#include "image/rect.h"

// The program-wide state shared by every window instance.
inline ImageBytes capturedImage;
inline std::wstring selectionState;
inline Rect rectFromTopLeft;
inline Rect rectFromBottomRight;
inline Rect rectFromTopRight;
inline Rect rectFromBottomLeft;

void initGlobalState();
void releaseGlobalState();
