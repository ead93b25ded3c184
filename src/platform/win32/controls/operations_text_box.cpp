// The text box operations that the handlers call.

#include "platform/operations.h"
#include "platform/win32/controls/text_box_control.h"
#include "platform/win32/foundation/open_windows.h"

using namespace win32;

void showTextSelected(const ControlForm& box, std::wstring_view text) {
    if (TextBoxControl* control = findControlAs<TextBoxControl>(box)) control->showSelected(text);
}

// An unknown box reads as empty text, so a caller cannot tell it from a box with nothing in it.
std::wstring boxText(const ControlForm& box) {
    TextBoxControl* control = findControlAs<TextBoxControl>(box);
    return control ? control->text() : std::wstring{};
}
