// The toolbar's operations that the editor's handlers call.

#include "platform/operations.h"
#include "platform/win32/controls/toolbar_control.h"
#include "platform/win32/foundation/open_windows.h"

using namespace win32;

// Two forms are needed: the toolbar's finds the control, and the button's is passed on to name the
// button within it. A toolbar form without a control makes this and the two operations below do
// nothing.
void setToolChecked(const ControlForm& toolbar, const ToolButtonForm& button, bool checked) {
    if (ToolbarControl* control = findControlAs<ToolbarControl>(toolbar))
        control->setChecked(button, checked);
}

void setToolEnabled(const ControlForm& toolbar, const ToolButtonForm& button, bool enabled) {
    if (ToolbarControl* control = findControlAs<ToolbarControl>(toolbar))
        control->setEnabled(button, enabled);
}

void setToolText(const ControlForm& toolbar, const ToolButtonForm& button, std::wstring_view text) {
    if (ToolbarControl* control = findControlAs<ToolbarControl>(toolbar))
        control->setText(button, text);
}
