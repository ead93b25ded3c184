#include "platform/win32/controls/file_dialog_control.h"

#include <commdlg.h>

#include <algorithm>
#include <string>
#include <vector>

namespace win32 {

namespace {

// Room for a long path chosen in the dialog.
constexpr std::size_t kPathCapacity = 32768;

// "description|pattern|..." as the dialog wants it: NUL-separated, double-NUL ended.
std::wstring dialogFilter(std::wstring_view formFilter) {
    std::wstring filter(formFilter);
    std::replace(filter.begin(), filter.end(), L'|', L'\0');
    filter.push_back(L'\0');
    filter.push_back(L'\0');
    return filter;
}

DWORD dialogFlags(const FileDialogSettings& settings) {
    // A save dialog does not apply "file must exist": a new name is accepted.
    // The chosen folder must not stay the process's current one, which would
    // keep a removable drive from being ejected.
    DWORD flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_LONGNAMES | OFN_NOCHANGEDIR;
    if (settings.overwritePrompt) flags |= OFN_OVERWRITEPROMPT;
    if (settings.pathMustExist) flags |= OFN_PATHMUSTEXIST;
    if (settings.hideReadOnly) flags |= OFN_HIDEREADONLY;
    // A saved picture is not added to the user's recent documents.
    flags |= OFN_DONTADDTORECENT;
    return flags;
}

}  // namespace

bool FileDialogControl::show() {
    const FileDialogSettings& settings = form_.fileDialog;
    std::wstring filter = dialogFilter(settings.filter);
    std::wstring defaultExtension(settings.defaultExtension);
    std::vector<wchar_t> path(kPathCapacity, L'\0');
    std::copy_n(fileName_.begin(), std::min(fileName_.size(), kPathCapacity - 1), path.begin());

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner_;  // modal to its window, which cannot close meanwhile
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrDefExt = defaultExtension.empty() ? nullptr : defaultExtension.c_str();
    dialog.Flags = dialogFlags(settings);

    accepted_ = ::GetSaveFileNameW(&dialog) != 0;
    if (accepted_) fileName_.assign(path.data());
    return accepted_;
}

}  // namespace win32
