#pragma once

#include <span>

#include "platform/win32/controls/control.h"
#include "platform/win32/controls/dib_surface.h"
#include "platform/win32/foundation/unique_handles.h"
#include "platform/win32/foundation/window_base.h"

namespace win32 {

// A decoded copy of a BMP stretched over the whole control: one picture pixel
// per screen pixel when the control has the picture's size, sharp squares
// when larger, smoothed when smaller.
class ZoomedPicture final : public Control, public WindowBase<ZoomedPicture> {
  public:
    static constexpr ControlKind kKind = ControlKind::zoomedPicture;

    using Control::Control;
    void create(HWND parent, int dpi) override;
    HWND hwnd() const override { return WindowBase::hwnd(); }

    // Anything that is not a valid 24-bit BMP removes the picture.
    void setPicture(std::span<const std::uint8_t> file);

  private:
    friend class WindowBase<ZoomedPicture>;
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void onPaint();
    // False when there is no picture to draw or the system would not draw it.
    bool paintPicture(HDC dc, const RECT& area);
    void onPointer(PointerHandler handler, LPARAM lParam, WPARAM wParam);
    void onWheel(WPARAM wParam, LPARAM lParam);

    ScreenPicture picture_;
    LeftDrag leftDrag_;
    int wheelRemainder_ = 0;  // of a turn smaller than a notch
};

}  // namespace win32
