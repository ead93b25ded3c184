#include "platform/win32/controls/file_dialog_control.h"
#include "texts/platform_texts.h"

#include <cderr.h>

#include <algorithm>
#include <cstdio>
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
    // The chosen folder must not stay the process's current one, which would
    // keep a removable drive from being ejected.
    DWORD flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_LONGNAMES | OFN_NOCHANGEDIR;
    if (settings.overwritePrompt) flags |= OFN_OVERWRITEPROMPT;
    if (settings.pathMustExist) flags |= OFN_PATHMUSTEXIST;
    if (settings.hideReadOnly) flags |= OFN_HIDEREADONLY;
    if (settings.openFile) flags |= OFN_FILEMUSTEXIST;
    // A saved picture is not added to the user's recent documents.
    flags |= OFN_DONTADDTORECENT;
    return flags;
}

// What the user can make of the errors the dialog gives for what it was handed.
const wchar_t* dialogFailureReason(DWORD error) {
    switch (error) {
        case FNERR_INVALIDFILENAME:
            return texts::kDialogInvalidFileName;
        case FNERR_BUFFERTOOSMALL:
            return texts::kDialogFileNameTooLong;
        case CDERR_MEMALLOCFAILURE:
        case CDERR_MEMLOCKFAILURE:
            return texts::kNoMemory;
        default:
            return texts::kDialogFailed;
    }
}

}  // namespace

SaveDialogCalls& saveDialogCalls() {
    static SaveDialogCalls calls;
    return calls;
}

std::wstring describeDialogFailure(DWORD error, bool openFile) {
    wchar_t code[32];
    std::swprintf(code, std::size(code), texts::kDialogErrorCodeFormat,
                  static_cast<unsigned>(error));
    return std::wstring(openFile ? texts::kCannotOpenOpenDialog : texts::kCannotOpenSaveDialog) +
           dialogFailureReason(error) + code;
}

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

    auto run =
        settings.openFile ? saveDialogCalls().getOpenFileName : saveDialogCalls().getSaveFileName;
    if (run(&dialog)) {
        fileName_.assign(path.data());
        return true;
    }
    // Zero: the user cancelled.
    if (DWORD error = saveDialogCalls().extendedError()) {
        std::wstring text = describeDialogFailure(error, settings.openFile);
        ::MessageBoxW(owner_, text.c_str(),
                      settings.openFile ? texts::kOpenPictureCaption : texts::kSavePictureCaption,
                      MB_OK | MB_ICONERROR);
    }
    return false;
}

}  // namespace win32
