/*
 * Builds Win32 menus from their forms and numbers the commands so that a chosen id leads back to
 * its handler. buildMenuBar calls buildPopup for each menu it shows, and buildPopup calls itself
 * for submenus; they pass one MenuCommands along, so ids stay unique through the whole tree. A
 * menu belongs to its unique_hmenu until it is appended, then to its parent, which destroys it.
 */
#include "platform/win32/windowing/menus.h"

#include <string>

#include "platform/win32/foundation/fatal_error.h"

namespace win32 {

UINT MenuCommands::add(Handler handler) {
    handlers_.push_back(handler);
    // The id follows from the position: the first handler gets 100, the third 102. Handlers are
    // only appended, so ids already given out stay valid.
    return kFirstId + static_cast<UINT>(handlers_.size() - 1);
}

Handler MenuCommands::find(UINT id) const {
    // The lower bound is tested first because the unsigned subtraction would wrap below 100. With
    // three handlers, 102 reads index 2 and 103 gives null, as does 0, which TrackPopupMenuEx
    // returns when nothing was chosen.
    if (id < kFirstId || id - kFirstId >= handlers_.size()) return nullptr;
    return handlers_[id - kFirstId];
}

unique_hmenu buildPopup(const MenuForm& menu, MenuCommands& commands) {
    unique_hmenu popup(::CreatePopupMenu());
    if (!popup) fatalLastError(L"CreatePopupMenu");
    for (const MenuItemForm& item : menu.items) {
        BOOL added;
        if (item.separator) {
            added = ::AppendMenuW(popup.get(), MF_SEPARATOR, 0, nullptr);
        } else {
            std::wstring text(item.text);
            // The condition is asked once, while the popup is built; an item without one is
            // enabled.
            bool disabled = item.enabledWhen && !item.enabledWhen();
            UINT flags = MF_STRING | (disabled ? MF_GRAYED : MF_ENABLED);
            if (item.submenu) {
                unique_hmenu inner = buildPopup(*item.submenu, commands);
                added = ::AppendMenuW(popup.get(), flags | MF_POPUP,
                                      reinterpret_cast<UINT_PTR>(inner.get()), text.c_str());
                if (added) inner.release();  // owned by the outer menu from here on
            } else {
                added =
                    ::AppendMenuW(popup.get(), flags, commands.add(item.onSelected), text.c_str());
            }
        }
        if (!added) fatalLastError(L"AppendMenuW");
    }
    return popup;
}

unique_hmenu buildMenuBar(const WindowForm& form, MenuCommands& commands) {
    unique_hmenu bar;
    for (const MenuForm* menu : form.menus) {
        if (menu->hidden) continue;
        if (!bar) {
            bar.reset(::CreateMenu());
            if (!bar) fatalLastError(L"CreateMenu");
        }
        unique_hmenu popup = buildPopup(*menu, commands);
        std::wstring text(menu->text);
        if (!::AppendMenuW(bar.get(), MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup.get()),
                           text.c_str()))
            fatalLastError(L"AppendMenuW");
        popup.release();  // owned by the bar from here on
    }
    return bar;
}

}  // namespace win32
