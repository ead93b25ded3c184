#pragma once

#include <string>
#include <string_view>

#include "platform/operations.h"
#include "platform/win32/controls/control.h"
#include "platform/win32/foundation/unique_handles.h"
#include "platform/win32/foundation/window_base.h"

namespace win32 {

// Where and how an entry shows its text: the top left corner of its first line
// in the window's client pixels, the system's message font family at
// `pixelHeight` (its em, in screen pixels), and the text's colour.
struct TextEntryStyle {
    int left = 0;
    int top = 0;
    int pixelHeight = 16;
    Rgb color{};
};

// A system multi-line edit control laid over the picture, so that every input
// method composes in it, inside a frame that grows with the text. The frame
// shows what lay beneath it when it opened, so the text looks as it will once
// drawn into the picture.
class TextEntryControl final : public Control, public WindowBase<TextEntryControl> {
  public:
    static constexpr ControlKind kKind = ControlKind::textEntry;

    explicit TextEntryControl(const ControlForm& form) : Control(form) {}
    void create(HWND parent, int dpi) override;
    // Placed by its handlers in screen pixels, not by its form.
    void applyDpi(int) override {}
    HWND hwnd() const override { return WindowBase::hwnd(); }

    // Shows the entry with `text` in it, the caret at its end, and gives it the
    // keyboard; an entry already open is moved and restyled, keeping its text.
    void open(const TextEntryStyle& style, std::wstring_view text);
    bool isOpen() const { return open_; }
    void commit() { finish(true); }
    void cancel() { finish(false); }

    HWND editWindow() const { return edit_; }
    // While an input method composes, its keys are left to it.
    bool composing() const;

  private:
    friend class WindowBase<TextEntryControl>;
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    static LRESULT CALLBACK editProcedure(HWND edit, UINT message, WPARAM wParam,
                                          LPARAM lParam) noexcept;
    LRESULT onEditMessage(UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    bool onEditKey(WPARAM key);
    void onEditFocusLost(HWND gainer);
    void typeIn(std::wstring_view text);

    // The input method's composition (text_entry_composition.cpp).
    LRESULT onCompositionMessage(UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    bool isEntryCharacter(wchar_t character) const;
    void onCompositionStarted();
    void takeCompositionResult();
    void dropComposition(bool typeItIn);
    HBRUSH onColorEdit(HDC dc);
    void onPaint();

    void setFont(int pixelHeight, bool cjk);
    void onTextChanged();
    // Copies what the controls beneath show into the frame's background.
    void takeBackground();
    void fitToText();
    POINT firstCharacterOffset();
    void finish(bool committed);
    std::wstring typedText() const;

    HWND edit_ = nullptr;
    WNDPROC editDefault_ = nullptr;
    unique_hfont font_;
    unique_hbitmap beneath_;
    unique_hbrush background_;
    POINT textOffset_{};  // of the first character inside the edit control
    TextEntryStyle style_;
    bool open_ = false;
    bool composing_ = false;
    bool cjkFont_ = false;
    unsigned opening_ = 0;  // tells a stale posted commit from one for this opening
};

// Whether `window` is the edit control of a text entry: keys typed there are
// text, not the window's shortcuts.
bool isTextEntryEdit(HWND window);
// Whether an input method composes in the text entry whose edit control is `edit`.
bool textEntryComposing(HWND edit);

}  // namespace win32
