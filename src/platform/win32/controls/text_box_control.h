#pragma once

#include <string>
#include <string_view>

#include "platform/win32/controls/control.h"
#include "platform/win32/foundation/unique_handles.h"

namespace win32 {

// The system's multi-line edit control with both scroll bars, in the message
// font. Ctrl+A selects everything; a copy with nothing selected copies it all.
class TextBoxControl final : public Control {
  public:
    static constexpr ControlKind kKind = ControlKind::textBox;
    using Control::Control;
    void create(HWND parent, int dpi) override;
    void applyDpi(int dpi) override;
    HWND hwnd() const override { return edit_; }
    bool takesKeyboardFirst() const override { return true; }

    // `text` with '\n' or CR LF between lines, all of it selected, its start in view.
    void showSelected(std::wstring_view text);
    // Its text, line breaks as '\n'.
    std::wstring text() const;

  private:
    static LRESULT CALLBACK editProcedure(HWND edit, UINT message, WPARAM wParam,
                                          LPARAM lParam) noexcept;
    LRESULT onEditMessage(UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    void setFont(int dpi);
    bool nothingSelected() const;

    HWND edit_ = nullptr;
    WNDPROC editDefault_ = nullptr;
    unique_hfont font_;
};

}  // namespace win32
