#pragma once

#include <optional>
#include <string_view>

#include "image/rect.h"

inline constexpr std::wstring_view kSelectingState = L"左键按下";

// Compares two texts code unit by code unit as unsigned values.
int compareText(std::wstring_view a, std::wstring_view b);

bool isSelecting();
void beginSelection(int x, int y);
bool updateSelection(int x, int y);
// The rectangle to capture, or none; reads only the four rectangles.
std::optional<Rect> chooseSelection();
void resetSelection();
