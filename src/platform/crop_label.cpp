/*
 * Writes a crop's size as text and finds where its label goes.
 */
#include "platform/crop_label.h"

#include <algorithm>

std::wstring cropSizeText(const Rect& crop) {
    return std::to_wstring(crop.right - crop.left) + L" × " +
           std::to_wstring(crop.bottom - crop.top);
}

Rect cropLabelBounds(const Rect& framed, Size label, Size view, int gap) {
    int top = framed.top - gap - label.height;
    if (top < 0) top = framed.top + gap;
    // The inner max keeps clamp's upper bound from falling below 0 when the label is larger than
    // the view.
    const int left = std::clamp(framed.left, 0, std::max(0, view.width - label.width));
    top = std::clamp(top, 0, std::max(0, view.height - label.height));
    return {left, top, left + label.width, top + label.height};
}
