#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/win32/controls/control.h"
#include "platform/win32/controls/dib_surface.h"
#include "platform/win32/foundation/unique_handles.h"
#include "platform/win32/foundation/window_base.h"

namespace win32 {

// Shows a decoded copy of a BMP at its natural size from the top-left corner
// of its client area, clipped, over the background colour.
class PictureBox final : public Control, public WindowBase<PictureBox> {
  public:
    static constexpr ControlKind kKind = ControlKind::pictureBox;

    using Control::Control;
    void create(HWND parent, int dpi) override;
    HWND hwnd() const override { return WindowBase::hwnd(); }

    void applyDpi(int dpi) override;

    // Decodes `file` afresh. An empty file removes the picture; one that cannot
    // be shown (not a 24-bit BMP, no memory for its bitmap) removes it too and
    // says so in a message box owned by the box's window.
    void setPicture(std::span<const std::uint8_t> file);
    // Shown in grey, centred in the part of the box its window shows, while
    // there is no picture; also the box's window text, for screen readers.
    void setHint(std::wstring_view text);

  private:
    friend class WindowBase<PictureBox>;
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    void onPaint();
    void onDoubleClick(LPARAM lParam, WPARAM wParam);
    void drawHint(HDC dc);
    RECT visibleArea() const;

    ScreenPicture picture_;
    unique_hbrush background_;
    std::wstring hint_;
    unique_hfont font_;
};

}  // namespace win32
