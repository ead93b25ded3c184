#pragma once

#include "platform/win32/controls/control.h"
#include "platform/win32/foundation/unique_handles.h"

namespace win32 {

// A single-line, vertically centred static text on an opaque background.
class LabelControl final : public Control {
  public:
    using Control::Control;
    void create(HWND parent, int dpi) override;
    void applyDpi(int dpi) override;
    // The parent destroys the child window; the control only refers to it.
    HWND hwnd() const override { return window_; }
    HBRUSH colorStatic(HDC dc) override;

  private:
    void setFont(int dpi);

    HWND window_ = nullptr;
    unique_hfont font_;
    unique_hbrush background_;
};

}  // namespace win32
