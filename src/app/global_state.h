#pragma once

#include <optional>
#include <string>

#include "image/image_bytes.h"
#include "image/rect.h"

// The program-wide state shared by every window instance.
inline ImageBytes capturedImage;
// Where on the screen capturedImage was taken in this run; none for a picture
// from anywhere else.
inline std::optional<Rect> capturedRegion;
inline std::wstring selectionState;
inline Rect rectFromTopLeft;
inline Rect rectFromBottomRight;
inline Rect rectFromTopRight;
inline Rect rectFromBottomLeft;

void initGlobalState();
void releaseGlobalState();
