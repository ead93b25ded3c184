#pragma once

#include <windows.h>
// After windows.h.
#include <commdlg.h>

#include <string>

#include "platform/win32/controls/control.h"

namespace win32 {

// The common dialog's two calls, replaceable so that a test can make the
// dialog fail to open.
struct SaveDialogCalls {
    BOOL(WINAPI* getSaveFileName)(OPENFILENAMEW* dialog) = ::GetSaveFileNameW;
    DWORD(WINAPI* extendedError)() = ::CommDlgExtendedError;
    BOOL(WINAPI* getOpenFileName)(OPENFILENAMEW* dialog) = ::GetOpenFileNameW;
};
SaveDialogCalls& saveDialogCalls();

// The common save or open dialog: no window of its own; it keeps the file name accepted
// last in this window instance.
class FileDialogControl final : public Control {
  public:
    static constexpr ControlKind kKind = ControlKind::fileDialog;

    using Control::Control;
    void create(HWND parent, int) override { owner_ = parent; }
    HWND hwnd() const override { return nullptr; }

    // Shows the dialog modal to its window; true when closed with OK. A dialog
    // that fails to open says so in a message box and gives false, as a cancel does.
    bool show();
    const std::wstring& fileName() const { return fileName_; }

  private:
    HWND owner_ = nullptr;
    std::wstring fileName_;
};

// "无法打开保存对话框" (or 打开 for an open dialog) and what the dialog's
// error code `error` means.
std::wstring describeDialogFailure(DWORD error, bool openFile = false);

}  // namespace win32
