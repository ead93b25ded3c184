#pragma once

#include "platform/win32/control.h"
#include "platform/win32/unique_handles.h"

namespace win32 {

// A single-line, vertically centred static text on an opaque background.
class LabelControl final : public Control {
  public:
    using Control::Control;
    void create(HWND parent) override;
    // The parent destroys the child window; the control only refers to it.
    HWND hwnd() const override { return window_; }
    HBRUSH colorStatic(HDC dc) override;

  private:
    HWND window_ = nullptr;
    unique_hbrush background_;
};

}  // namespace win32
