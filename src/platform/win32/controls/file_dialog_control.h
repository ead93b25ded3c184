#pragma once

#include <string>

#include "platform/win32/controls/control.h"

namespace win32 {

// The common save dialog: no window of its own; it keeps the file name accepted
// last in this window instance.
class FileDialogControl final : public Control {
  public:
    using Control::Control;
    void create(HWND parent, int) override { owner_ = parent; }
    HWND hwnd() const override { return nullptr; }

    // Shows the dialog modal to its window; true when closed with OK.
    bool show();
    const std::wstring& fileName() const { return fileName_; }
    // Whether the last dialog was closed with OK.
    bool accepted() const { return accepted_; }

  private:
    HWND owner_ = nullptr;
    std::wstring fileName_;
    bool accepted_ = false;
};

}  // namespace win32
