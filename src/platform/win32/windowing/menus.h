#pragma once

#include <windows.h>

#include <vector>

#include "platform/forms.h"
#include "platform/win32/foundation/unique_handles.h"

namespace win32 {

// Maps the command ids of one window's menus to their handlers.
class MenuCommands {
  public:
    UINT add(Handler handler);
    Handler find(UINT id) const;

  private:
    static constexpr UINT kFirstId = 100;
    std::vector<Handler> handlers_;
};

// The menu bar of a form: its top-level menus that are not hidden. Null when
// there is none to show.
unique_hmenu buildMenuBar(const WindowForm& form, MenuCommands& commands);

// A popup of the items under `menu`, the disabled ones greyed.
unique_hmenu buildPopup(const MenuForm& menu, MenuCommands& commands);

}  // namespace win32
