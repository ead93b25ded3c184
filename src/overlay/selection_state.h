#pragma once

#include <string>

#include "image/rect.h"

// The overlay's selection: its state ("左键按下" while the left button is
// held, otherwise "") and the four rectangles anchored at the press.
inline std::wstring selectionState;
inline Rect rectFromTopLeft;
inline Rect rectFromBottomRight;
inline Rect rectFromTopRight;
inline Rect rectFromBottomLeft;

void initSelectionState();
void releaseSelectionState();
