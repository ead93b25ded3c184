#include "platform/win32/controls/toolbar_control.h"

#include <windows.h>

#include <commctrl.h>
#include <windowsx.h>

#include <limits>

#include "platform/win32/controls/dib_surface.h"
#include "platform/win32/controls/tool_icon_cache.h"
#include "platform/win32/display/dpi.h"
#include "platform/win32/display/message_font.h"
#include "platform/win32/drawing/gdiplus_session.h"
#include "platform/win32/drawing/tool_icons.h"
#include "platform/win32/foundation/fatal_error.h"
#include "platform/win32/foundation/open_windows.h"

namespace win32 {

namespace {
constexpr wchar_t kClassName[] = L"HuyouxingToolbar";
// At 96 dpi.
constexpr int kButtonSize = 26;
constexpr int kIconSize = 16;
constexpr int kGap = 8;
constexpr int kPadding = 4;
constexpr int kTextPadding = 8;
constexpr int kLabelWidth = 48;

int textWidth(HDC dc, std::wstring_view text) {
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}
}  // namespace

void ToolbarControl::create(HWND parent, int dpi) {
    registerClassOnce(kClassName, windowProc);
    dpi_ = dpi;
    // Filled before the window exists, because messages sent during CreateWindowExW, such as
    // WM_SIZE, can already lay out the buttons.
    states_.resize(form_.toolbar.buttons.size());
    for (std::size_t i = 0; i < states_.size(); ++i) {
        const ToolButtonForm& button = form_.toolbar.buttons[i];
        states_[i].text = button.text;
        states_[i].tooltip = button.tooltip;
    }
    Bounds b = scaleToDpi(form_.bounds, dpi);
    if (!::CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, b.left,
                           b.top, b.width, b.height, parent, nullptr, ::GetModuleHandleW(nullptr),
                           static_cast<WindowBase*>(this)))
        fatalLastError(L"CreateWindowExW(toolbar)");
    applyDpi(dpi);
}

// Made when the pointer first comes over the toolbar, not before the window's
// first frame.
void ToolbarControl::createTooltips() {
    if (tooltips_ || !hwnd()) return;
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);
    tooltips_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                  WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd(), nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
    // Earlier calls to addTooltips returned at once for want of a tooltip window, so the tools are
    // registered here.
    addTooltips();
}

void ToolbarControl::applyDpi(int dpi) {
    dpi_ = dpi;
    Control::applyDpi(dpi);
    // The font and dpi_ must be current before layOut, which measures button texts with them;
    // addTooltips then copies the new bounds.
    font_ = guiFontAt(dpi);
    layOut();
    addTooltips();
    ::InvalidateRect(hwnd(), nullptr, TRUE);
}

int ToolbarControl::buttonWidth(HDC dc, std::size_t index) const {
    const ToolButtonForm& button = form_.toolbar.buttons[index];
    if (button.isLabel)
        return scaleToDpi(button.labelWidth ? button.labelWidth : kLabelWidth, dpi_);
    if (button.icon == ToolIcon::none)
        return textWidth(dc, states_[index].text) + 2 * scaleToDpi(kTextPadding, dpi_);
    return scaleToDpi(kButtonSize, dpi_);
}

// A group (the buttons after a gap) that does not fit the row starts the next
// one; a group wider than a whole row is split between its buttons.
int ToolbarControl::arrange(int width, std::vector<RECT>& bounds) const {
    // Only computes: the bounds go to the caller's vector and the row count is returned, so
    // dockedHeight and naturalWidth can try out widths without disturbing the layout in use. At 96
    // dpi and width 100, end is 96. A first group of two 26-pixel buttons covers 4 to 56; a second
    // would start at 64 and reach 116, so it moves to row 1, with x 4 and top 34.
    unique_hdc_window dc(hwnd());
    unique_select_object font(dc.get(), font_ ? font_.get() : ::GetStockObject(DEFAULT_GUI_FONT));
    const auto& buttons = form_.toolbar.buttons;
    const int size = scaleToDpi(kButtonSize, dpi_);
    const int padding = scaleToDpi(kPadding, dpi_);
    const int end = width - padding;
    std::vector<int> widths(states_.size());
    for (std::size_t i = 0; i < states_.size(); ++i) widths[i] = buttonWidth(dc.get(), i);
    bounds.assign(states_.size(), RECT{});
    int row = 0;
    int x = padding;
    for (std::size_t first = 0; first < states_.size();) {
        // Starting one past `first` puts at least one button in each group, so the loop advances
        // even though that button may itself have gapBefore set.
        std::size_t last = first + 1;
        while (last < states_.size() && !buttons[last].gapBefore) ++last;
        int groupWidth = 0;
        for (std::size_t i = first; i < last; ++i) groupWidth += widths[i];
        // The gap counts towards the fit test, but is dropped when the group wraps, since x goes
        // back to the padding.
        if (x > padding) x += scaleToDpi(kGap, dpi_);
        if (x > padding && x + groupWidth > end) {
            ++row;
            x = padding;
        }
        for (std::size_t i = first; i < last; ++i) {
            // The test on x keeps a button that is wider than the whole row at the row's start,
            // instead of leaving an empty row before it.
            if (x > padding && x + widths[i] > end) {
                ++row;
                x = padding;
            }
            int top = padding + row * (size + padding);
            bounds[i] = {x, top, x + widths[i], top + size};
            x += widths[i];
        }
        first = last;
    }
    // At least 1, even without buttons.
    return row + 1;
}

void ToolbarControl::layOut() {
    RECT client{};
    ::GetClientRect(hwnd(), &client);
    std::vector<RECT> bounds;
    arrange(client.right, bounds);
    for (std::size_t i = 0; i < states_.size(); ++i) states_[i].bounds = bounds[i];
}

// One row takes the form's height; each further row a button and a padding
// more, at the DPI the buttons were last laid out at.
int ToolbarControl::dockedHeight(int width, int) const {
    std::vector<RECT> bounds;
    // The DPI argument is ignored because arrange measures with dpi_ and font_; mixing in another
    // DPI would make height and rows disagree. Three rows at 96 dpi add 2 * (26 + 4) = 60 pixels.
    int rows = arrange(width, bounds);
    return Control::dockedHeight(width, dpi_) +
           (rows - 1) * (scaleToDpi(kButtonSize, dpi_) + scaleToDpi(kPadding, dpi_));
}

int ToolbarControl::naturalWidth() const {
    std::vector<RECT> bounds;
    // Wide enough to keep the buttons in one row, while halving the maximum leaves room for the
    // additions in arrange not to overflow. In a single row the last button reaches furthest
    // right.
    arrange(std::numeric_limits<int>::max() / 2, bounds);
    return bounds.empty() ? 0 : bounds.back().right + scaleToDpi(kPadding, dpi_);
}

void ToolbarControl::addTooltips() {
    if (!tooltips_) return;
    for (std::size_t i = 0; i < states_.size(); ++i) {
        TTTOOLINFOW tool{};
        // The size without the trailing reserved field, which older common controls libraries
        // refuse.
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.hwnd = hwnd();
        // The index identifies the tool, so deleting it first lets this method run again after
        // each layout without leaving duplicates. A button whose tooltip is empty is left without
        // a tool.
        tool.uId = i;
        ::SendMessageW(tooltips_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        if (states_[i].tooltip.empty()) continue;
        // The tooltip window subclasses the toolbar to see its mouse messages, so none need
        // relaying once the tool exists.
        tool.uFlags = TTF_SUBCLASS;
        tool.rect = states_[i].bounds;
        tool.lpszText = states_[i].tooltip.data();
        ::SendMessageW(tooltips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

int ToolbarControl::buttonAt(POINT point) const {
    // Labels are passed over, but disabled buttons are found; onPress and onRelease check for
    // those themselves.
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (::PtInRect(&states_[i].bounds, point) && !form_.toolbar.buttons[i].isLabel)
            return static_cast<int>(i);
    return -1;
}

int ToolbarControl::indexOf(const ToolButtonForm& button) const {
    const auto& buttons = form_.toolbar.buttons;
    // A button is known by its address, so callers must pass the element of the form's own list. A
    // copy gives -1, which the setters ignore.
    if (&button < buttons.data() || &button >= buttons.data() + buttons.size()) return -1;
    return static_cast<int>(&button - buttons.data());
}

void ToolbarControl::invalidate(int index) {
    // Accepts -1, so hot_ and pressed_ can be passed without a check.
    if (index >= 0 && hwnd()) ::InvalidateRect(hwnd(), &states_[index].bounds, FALSE);
}

void ToolbarControl::setChecked(const ToolButtonForm& button, bool checked) {
    int i = indexOf(button);
    if (i < 0 || states_[i].checked == checked) return;
    states_[i].checked = checked;
    invalidate(i);
}

void ToolbarControl::setEnabled(const ToolButtonForm& button, bool enabled) {
    int i = indexOf(button);
    if (i < 0 || states_[i].enabled == enabled) return;
    states_[i].enabled = enabled;
    invalidate(i);
}

void ToolbarControl::setText(const ToolButtonForm& button, std::wstring_view text) {
    int i = indexOf(button);
    if (i < 0 || states_[i].text == text) return;
    states_[i].text = text;
    invalidate(i);
}

Handler ToolbarControl::commandForKey(WPARAM key, int keys, bool typing) const {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        const ToolButtonForm& button = form_.toolbar.buttons[i];
        // A key of zero means no shortcut, and the modifiers must match exactly. A disabled button
        // is skipped, not taken as the answer, so a later one with the same key can still match.
        // The handler is returned, not run.
        if (button.key && static_cast<WPARAM>(button.key) == key && button.keys == keys &&
            states_[i].enabled && (button.whileTyping || !typing))
            return button.onPressed;
    }
    return nullptr;
}

void ToolbarControl::paintButton(HDC dc, int index) {
    const ToolButtonForm& button = form_.toolbar.buttons[index];
    const ButtonState& state = states_[index];
    RECT r = state.bounds;
    // A pressed button looks raised again while the pointer is dragged off it, and pressed once
    // more when it comes back.
    bool down = index == pressed_ && index == hot_;
    // Follows whatever colour is filled below, because the cached icon is an opaque tile drawn
    // over this colour and would otherwise show as a square.
    COLORREF background = ::GetSysColor(COLOR_BTNFACE);
    if (state.checked || down) {
        background = RGB(204, 228, 247);
        unique_hbrush fill(::CreateSolidBrush(background));
        ::FillRect(dc, &r, fill.get());
        unique_hbrush edge(::CreateSolidBrush(RGB(0, 120, 215)));
        ::FrameRect(dc, &r, edge.get());
    } else if (index == hot_ && state.enabled && !button.isLabel) {
        background = RGB(229, 241, 251);
        unique_hbrush fill(::CreateSolidBrush(background));
        ::FillRect(dc, &r, fill.get());
    }
    if (button.icon == ToolIcon::none) {
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(
            dc, state.enabled ? ::GetSysColor(COLOR_BTNTEXT) : ::GetSysColor(COLOR_GRAYTEXT));
        ::DrawTextW(dc, state.text.c_str(), static_cast<int>(state.text.size()), &r,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        return;
    }
    if (!gdiplusStarted()) return;
    float icon = static_cast<float>(scaleToDpi(kIconSize, dpi_));
    // Centred: for a button from 4 to 30 and a 16-pixel icon, (34 - 16) / 2 = 9.
    Gdiplus::RectF box((r.left + r.right - icon) / 2, (r.top + r.bottom - icon) / 2, icon, icon);
    if (drawCachedToolIcon(dc, r, background, button.icon, box, button.swatch, state.enabled))
        return;
    // Without a cached copy the icon is drawn directly, at the same place.
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    drawToolIcon(graphics, button.icon, box, button.swatch, state.enabled);
}

// Drawn off screen first, so that a repaint never flickers.
void ToolbarControl::onPaint() {
    unique_paint paint(hwnd());
    RECT client{};
    ::GetClientRect(hwnd(), &client);
    DibSurface surface;
    HDC target = paint.dc();
    bool buffered = makeDibSurface({client.right, client.bottom}, surface);
    // If the off-screen surface cannot be made, the same steps draw straight to the window.
    HDC dc = buffered ? surface.dc.get() : target;
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    unique_select_object font(dc, font_ ? font_.get() : ::GetStockObject(DEFAULT_GUI_FONT));
    for (std::size_t i = 0; i < states_.size(); ++i) paintButton(dc, static_cast<int>(i));
    RECT line{0, client.bottom - 1, client.right, client.bottom};
    ::FillRect(dc, &line, ::GetSysColorBrush(COLOR_BTNSHADOW));
    if (buffered) ::BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
}

void ToolbarControl::onMove(POINT point) {
    if (!tooltips_) {
        createTooltips();
        // The tooltip sees moves from now on; this one it is given.
        MSG move{hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y)};
        if (tooltips_)
            ::SendMessageW(tooltips_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
    }
    int hot = buttonAt(point);
    // Windows reports one leave per request, so WM_MOUSELEAVE clears tracking_ and the next move
    // asks again. A failed request is also retried on the next move.
    if (!tracking_) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd(), 0};
        tracking_ = ::TrackMouseEvent(&track);
    }
    if (hot == hot_) return;
    invalidate(hot_);
    hot_ = hot;
    invalidate(hot_);
}

void ToolbarControl::onPress(POINT point) {
    int index = buttonAt(point);
    if (index < 0 || !states_[index].enabled) return;
    pressed_ = index;
    // Shows the button as pressed at once, even if no move came before the press. Capture then
    // brings the release here even when it happens outside the toolbar.
    hot_ = index;
    ::SetCapture(hwnd());
    invalidate(index);
}

void ToolbarControl::onRelease(POINT point) {
    // Cleared before anything else, so that the press is over however the release ends. Letting go
    // elsewhere, or over a button disabled meanwhile, runs nothing.
    int index = pressed_;
    pressed_ = -1;
    if (::GetCapture() == hwnd()) ::ReleaseCapture();
    invalidate(index);
    if (index < 0 || buttonAt(point) != index || !states_[index].enabled) return;
    // Copied, and delivered as the last step, so that nothing here touches the toolbar after the
    // handler is handed over.
    Handler handler = form_.toolbar.buttons[index].onPressed;
    if (handler) deliverEvent(hwnd(), handler);
}

LRESULT ToolbarControl::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            onPaint();
            return 0;
        case WM_SIZE:
            layOut();
            addTooltips();
            ::InvalidateRect(hwnd(), nullptr, FALSE);
            return 0;
        case WM_MOUSEMOVE:
            onMove(point);
            return 0;
        case WM_MOUSELEAVE:
            tracking_ = false;
            invalidate(hot_);
            hot_ = -1;
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            onPress(point);
            return 0;
        case WM_LBUTTONUP:
            onRelease(point);
            return 0;
    }
    return defaultProc(message, wParam, lParam);
}

}  // namespace win32
