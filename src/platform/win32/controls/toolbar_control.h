#pragma once

#include <string>
#include <vector>

#include "platform/win32/controls/control.h"
#include "platform/win32/foundation/unique_handles.h"
#include "platform/win32/foundation/window_base.h"

namespace win32 {

// Rows of buttons built from the form's table: icons drawn at the window's
// DPI, texts in the message font, a tooltip each, checked and greyed states.
// Narrower than its buttons, it wraps them onto more rows, a group at a time.
class ToolbarControl final : public Control, public WindowBase<ToolbarControl> {
  public:
    static constexpr ControlKind kKind = ControlKind::toolbar;

    using Control::Control;
    void create(HWND parent, int dpi) override;
    void applyDpi(int dpi) override;
    HWND hwnd() const override { return WindowBase::hwnd(); }
    Handler commandForKey(WPARAM key, int keys, bool typing) const override;
    int dockedHeight(int width, int dpi) const override;
    int naturalWidth() const override;

    void setChecked(const ToolButtonForm& button, bool checked);
    void setEnabled(const ToolButtonForm& button, bool enabled);
    void setText(const ToolButtonForm& button, std::wstring_view text);

  private:
    friend class WindowBase<ToolbarControl>;
    struct ButtonState {
        RECT bounds{};
        bool checked = false;
        bool enabled = true;
        std::wstring text;
        std::wstring tooltip;
    };

    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    void onPaint();
    void onPress(POINT point);
    void onRelease(POINT point);
    void onMove(POINT point);
    void layOut();
    // Each button's bounds in rows `width` wide; returns the number of rows.
    int arrange(int width, std::vector<RECT>& bounds) const;
    int buttonWidth(HDC dc, std::size_t index) const;
    void addTooltips();
    void createTooltips();
    int buttonAt(POINT point) const;
    int indexOf(const ToolButtonForm& button) const;
    void invalidate(int index);
    void paintButton(HDC dc, int index);

    int dpi_ = 96;
    std::vector<ButtonState> states_;
    unique_hfont font_;
    HWND tooltips_ = nullptr;  // destroyed with this window, its owner
    int hot_ = -1;
    int pressed_ = -1;
    bool tracking_ = false;
};

}  // namespace win32
