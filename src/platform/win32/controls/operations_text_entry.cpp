// The text entry operations that the handlers call.

#include <algorithm>
#include <cmath>

#include "platform/operations.h"
#include "platform/win32/controls/mark_view.h"
#include "platform/win32/controls/text_entry_control.h"
#include "platform/win32/drawing/gdiplus_session.h"
#include "platform/win32/drawing/text_ink.h"
#include "platform/win32/foundation/open_windows.h"

using namespace win32;

void openTextEntryOverView(const ControlForm& entry, const ControlForm& view, MarkPoint origin,
                           int imagePixelHeight, Rgb color, std::wstring_view text) {
    TextEntryControl* control = findControlAs<TextEntryControl>(entry);
    MarkView* markView = findControlAs<MarkView>(view);
    if (!control || !markView || !markView->hwnd()) return;
    // The corner comes in the view's client coordinates, but a child window is placed in those of
    // its parent, so it is mapped from one to the other.
    POINT corner = markView->clientPointOf(origin);
    ::MapWindowPoints(markView->hwnd(), ::GetParent(control->hwnd()), &corner, 1);
    // Text keeps its size relative to the picture: 24 image pixels at zoom 0.5 open an entry of
    // 12. At 0.25 a height of 1 would round to 0, so it is held at 1.
    const int height =
        std::max(1, static_cast<int>(std::lround(imagePixelHeight * markView->zoomFactor())));
    control->open({corner.x, corner.y, height, color}, text);
}

bool textEntryIsOpen(const ControlForm& entry) {
    TextEntryControl* control = findControlAs<TextEntryControl>(entry);
    return control && control->isOpen();
}

void commitTextEntry(const ControlForm& entry) {
    if (TextEntryControl* control = findControlAs<TextEntryControl>(entry)) control->commit();
}

void cancelTextEntry(const ControlForm& entry) {
    if (TextEntryControl* control = findControlAs<TextEntryControl>(entry)) control->cancel();
}

Size measureText(std::wstring_view text, int pixelHeight) {
    // Measuring needs GDI+ running; until it is, text measures 0 by 0.
    if (!gdiplusStarted()) return {};
    Gdiplus::SizeF size = measureTextInk(text, static_cast<float>(pixelHeight));
    // Rounded up so that the whole ink fits: a width of 40.2 becomes 41.
    return {static_cast<int>(std::ceil(size.Width)), static_cast<int>(std::ceil(size.Height))};
}
