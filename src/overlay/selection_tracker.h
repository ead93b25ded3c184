#pragma once

#include <optional>
#include <string_view>

#include "image/rect.h"

inline constexpr std::wstring_view kSelectingState = L"左键按下";

// Whether selectionState is exactly kSelectingState.
bool isSelecting();
void beginSelection(int x, int y);
bool updateSelection(int x, int y);
// The rectangle to capture, or none; reads only the four rectangles.
std::optional<Rect> chooseSelection();
void resetSelection();
