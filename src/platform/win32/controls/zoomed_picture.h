#pragma once

#include <cstdint>
#include <span>

#include "image/image_bytes.h"
#include "platform/win32/controls/control.h"
#include "platform/win32/controls/dib_surface.h"
#include "platform/win32/controls/pointer_dispatch.h"
#include "platform/win32/foundation/unique_handles.h"
#include "platform/win32/foundation/window_base.h"

namespace win32 {

// A BMP, decoded once, stretched over the whole control: one picture pixel
// per screen pixel when the control has the picture's size, sharp squares
// when larger, smoothed when smaller.
class ZoomedPicture final : public Control, public WindowBase<ZoomedPicture> {
  public:
    static constexpr ControlKind kKind = ControlKind::zoomedPicture;

    using Control::Control;
    void create(HWND parent, int dpi) override;
    HWND hwnd() const override { return WindowBase::hwnd(); }

    // Anything that is not a valid 24-bit BMP removes the picture. False when
    // a valid one could not get its memory, and then there is none.
    bool setPicture(std::span<const std::uint8_t> file);
    // The picture shown as a 24-bit BMP; empty with none, or without memory.
    ImageBytes picture() const;

  private:
    friend class WindowBase<ZoomedPicture>;
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    void onPaint();
    // False when there is no picture to draw or the system would not draw it.
    bool paintPicture(HDC dc, const RECT& area);
    void onWheel(WPARAM wParam, LPARAM lParam);

    // The only copy of the picture: top-down 32-bit words.
    unique_hbitmap picture_;
    std::uint32_t* pixels_ = nullptr;
    DraggedPointer pointer_;
    SIZE pictureSize_{};
    int wheelRemainder_ = 0;  // of a turn smaller than a notch
};

}  // namespace win32
