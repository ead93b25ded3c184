// The editor's window and view, read back from the screen: it opens showing
// the whole picture at 100 % with the whole toolbar, centred in the work area,
// or at the largest zoom that fits; the zoom keys and their limits; sharp
// squares above 100 %; a DPI change, and the scroll bars' size at the view's
// DPI; a drag the system ends by taking the pointer; the toolbar
// wrapping onto more rows in a narrow window.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "capture_taken.h"
#include "editor/editor_tools.h"
#include "editor/editor_window.h"
#include "image/bmp_encoder.h"
#include "image/bmp_reader.h"
#include "main_window/current_picture.h"
#include "main_window/main_window.h"
#include "message_box_answerer.h"
#include "overlay/selection_state.h"
#include "pin/pin_window.h"
#include "platform/operations.h"
#include "platform/win32/controls/control.h"
#include "platform/win32/controls/dib_surface.h"
#include "platform/win32/controls/zoomed_picture.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/foundation/system_functions.h"
#include "platform/win32/windowing/top_level_window.h"
#include "screen_pixels.h"
#include "stretch_recorder.h"
#include "tooltip_tools.h"

namespace {

constexpr Rgb kGreen{10, 200, 30};
constexpr Rgb kMagenta{220, 20, 200};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kCheckedFrame{0, 120, 215};
constexpr Rgb kRed{0xE5, 0x39, 0x35};
constexpr int kOneRowToolbar = 34;  // at 96 dpi
constexpr int kButton = 26;         // at 96 dpi

// Every button of the editor's toolbar, by its tooltip, in order: the tools as
// their rows have them, then the rest.
const std::vector<std::wstring> kToolbarTooltips = [] {
    std::vector<std::wstring> tooltips;
    for (const EditorToolRow& row : kEditorTools) tooltips.emplace_back(row.tooltip);
    const wchar_t* const rest[] = {
        // the colours and widths
        L"红", L"橙", L"黄", L"绿", L"蓝", L"紫", L"黑", L"白", L"更多颜色…", L"细", L"中", L"粗",
        // undo, the zoom and the results
        L"撤销 (Ctrl+Z)", L"重做 (Ctrl+Y)", L"缩小 (Ctrl+-)", L"缩放比例", L"放大 (Ctrl+=)",
        L"适合窗口 (Ctrl+0)", L"原始大小 (Ctrl+1)", L"完成 (Enter)", L"复制 (Ctrl+C)",
        L"提取文字 (Ctrl+Shift+C)", L"保存 (Ctrl+S)", L"钉在桌面 (Ctrl+T)"};
    tooltips.insert(tooltips.end(), std::begin(rest), std::end(rest));
    return tooltips;
}();

HWND hwndOf(const ControlForm& form) {
    win32::Control* control = win32::findControl(form);
    return control ? control->hwnd() : nullptr;
}

RECT screenRectOf(HWND window) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return rect;
}

// A child's client area in screen pixels.
RECT clientOnScreen(HWND window) {
    RECT rect{};
    ::GetClientRect(window, &rect);
    ::MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

int widthOf(const RECT& r) {
    return r.right - r.left;
}
int heightOf(const RECT& r) {
    return r.bottom - r.top;
}

ImageBytes pictureOf(int width, int height, const std::function<Rgb(int, int)>& colour) {
    std::vector<Rgb> grid(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            grid[static_cast<std::size_t>(y) * width + x] = colour(x, y);
    return encodeBmp24(width, height, grid);
}

ImageBytes solid(int width, int height) {
    return pictureOf(width, height, [](int, int) { return kGreen; });
}

Rgb checker(int x, int y) {
    return (x + y) % 2 ? kWhite : kBlack;
}

// What the screen shows in `area`, with its position.
struct Grab {
    RECT area;
    std::vector<Rgb> pixels;

    explicit Grab(const RECT& r) : area(r), pixels(test_screen::screenGrid(r)) {}
    Rgb at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y - area.top) * widthOf(area) + (x - area.left)];
    }
    // The box, in screen pixels, that the pixels of `colour` cover; empty when none.
    RECT boxOf(const std::function<bool(Rgb)>& wanted) const {
        RECT box{LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (wanted(at(x, y)))
                    box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y),
                           std::max<LONG>(box.right, x + 1), std::max<LONG>(box.bottom, y + 1)};
        return box.left == LONG_MAX ? RECT{} : box;
    }
    RECT boxOf(Rgb colour) const {
        return boxOf([colour](Rgb seen) { return seen == colour; });
    }
};

Rgb pixelOf(const Bmp24View& view, int x, int yFromTop) {
    const std::uint8_t* at = view.bottomRow +
                             static_cast<std::size_t>(view.height - 1 - yFromTop) * view.stride +
                             3 * static_cast<std::size_t>(x);
    return {at[2], at[1], at[0]};
}

Rgb systemColour(int index) {
    COLORREF c = ::GetSysColor(index);
    return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

class EditorView : public testing::Test {
  protected:
    void SetUp() override {
        initSelectionState();
        loadWindow(MainWindow);
        ::SetCursorPos(0, 0);  // no button hot, no zoom around the pointer
        settle();
    }
    void TearDown() override {
        closeEditor();
        if (win32::OpenWindow* main = win32::findWindow(MainWindow))
            ::SendMessageW(main->hwnd(), WM_CLOSE, 0, 0);
        settle();
        releaseCurrentPicture();
        releaseSelectionState();
    }

    static void settle() {
        for (int i = 0; i < 5; ++i) {
            test_screen::pumpMessages();
            ::Sleep(20);
        }
        test_screen::pumpMessages();
    }
    // On busy cores what was set going may take longer than settle() waits.
    template <typename Condition>
    static bool settleUntil(Condition done) {
        for (int i = 0; i < 250 && !done(); ++i) {
            test_screen::pumpMessages();
            ::Sleep(20);
        }
        return done();
    }

    void open(const ImageBytes& picture) {
        openEditor(win32::findWindow(MainWindow)->id(), Picture{*picture.tryCopy()},
                   showInMainWindow);
        win32::OpenWindow* window = win32::findWindow(EditorWindow);
        ASSERT_NE(window, nullptr);
        editor_ = window->hwnd();
        view_ = hwndOf(编辑视图);
        toolbar_ = hwndOf(编辑工具栏);
        ASSERT_TRUE(editor_ && view_ && toolbar_);
        settle();
    }

    void closeEditor() {
        if (editor_ && ::IsWindow(editor_)) ::SendMessageW(editor_, WM_CLOSE, 0, 0);
        editor_ = nullptr;
        settle();
    }

    // A key as the message loop hands it to the window, Ctrl held or not.
    void press(WPARAM key, bool ctrl = true) {
        BYTE keyboard[256]{};
        ::GetKeyboardState(keyboard);
        keyboard[VK_CONTROL] = ctrl ? 0x80 : 0;
        ::SetKeyboardState(keyboard);
        MSG message{view_, WM_KEYDOWN, key, 1};
        EXPECT_TRUE(win32::takenByWindowKeys(message)) << "key " << key;
        keyboard[VK_CONTROL] = 0;
        ::SetKeyboardState(keyboard);
        settle();
    }

    void pressTimes(WPARAM key, int times) {
        for (int i = 0; i < times; ++i) press(key);
    }

    // A drag over the view from (50, 40) through (100, 80) to (150, 120) of
    // the picture whose top-left corner shows at `corner`, on the screen.
    void dragOverPicture(POINT corner) const {
        ::ScreenToClient(view_, &corner);
        auto pointer = [&](UINT message, int x, int y) {
            ::SendMessageW(view_, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                           MAKELPARAM(corner.x + x, corner.y + y));
        };
        pointer(WM_LBUTTONDOWN, 50, 40);
        pointer(WM_MOUSEMOVE, 100, 80);
        pointer(WM_LBUTTONUP, 150, 120);
        settle();
    }

    // The client area of the editor, the view and the toolbar on the screen.
    RECT client() const { return clientOnScreen(editor_); }
    RECT view() const { return clientOnScreen(view_); }
    RECT toolbar() const { return clientOnScreen(toolbar_); }

    RECT shown(Rgb colour) const { return Grab(view()).boxOf(colour); }
    bool none(Rgb colour) const {
        const RECT box = shown(colour);
        return ::IsRectEmpty(&box);
    }

    struct ShownButton {
        std::wstring tooltip;
        RECT onScreen;
    };

    // The toolbar's buttons as its tooltips know them, on the screen. The
    // tooltips come with the pointer's first move over the toolbar; this move
    // is below every button, on the bottom line.
    std::vector<ShownButton> toolbarButtons() const {
        RECT inner{};
        ::GetClientRect(toolbar_, &inner);
        ::SendMessageW(toolbar_, WM_MOUSEMOVE, 0, MAKELPARAM(0, inner.bottom - 1));
        settle();
        const RECT origin = toolbar();
        std::vector<ShownButton> buttons;
        for (TooltipTool& tool : tooltipToolsOf(toolbar_)) {
            ::OffsetRect(&tool.rect, origin.left, origin.top);
            buttons.push_back({std::move(tool.text), tool.rect});
        }
        std::sort(buttons.begin(), buttons.end(), [](const ShownButton& a, const ShownButton& b) {
            return std::pair(a.onScreen.top, a.onScreen.left) <
                   std::pair(b.onScreen.top, b.onScreen.left);
        });
        return buttons;
    }

    // Every button of the toolbar lies inside it, apart from the others, and
    // shows something there.
    void expectWholeToolbar() const {
        const std::vector<ShownButton> buttons = toolbarButtons();
        std::vector<std::wstring> tooltips;
        for (const ShownButton& b : buttons) tooltips.push_back(b.tooltip);
        EXPECT_EQ(tooltips, kToolbarTooltips);
        const RECT bar = toolbar();
        const Rgb face = systemColour(COLOR_BTNFACE);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const RECT& r = buttons[i].onScreen;
            RECT inside{};
            ::IntersectRect(&inside, &r, &bar);
            EXPECT_TRUE(::EqualRect(&inside, &r) && !::IsRectEmpty(&r))
                << "button " << i << " (" << r.left << "," << r.top << "," << r.right << ","
                << r.bottom << ") is not inside the toolbar";
            for (std::size_t j = 0; j < i; ++j) {
                RECT both{};
                EXPECT_FALSE(::IntersectRect(&both, &r, &buttons[j].onScreen))
                    << "buttons " << j << " and " << i << " overlap";
            }
            if (!::EqualRect(&inside, &r) || ::IsRectEmpty(&r)) continue;
            Grab grab(r);
            EXPECT_GE(std::count_if(grab.pixels.begin(), grab.pixels.end(),
                                    [&](Rgb c) { return c != face; }),
                      10)
                << "button " << i << " shows nothing";
        }
    }

    // The frame of the checked first button (选择), in the toolbar's pixels;
    // only the first row is read, as a wrapped row may begin with a checked
    // colour or width.
    RECT firstCheckedButton(int buttonSize) const {
        // Within the first row: a group wrapped onto the next may hold one too.
        RECT area = toolbar();
        area.right = std::min<LONG>(area.right, area.left + 2 * buttonSize);
        area.bottom = std::min<LONG>(area.bottom, area.top + buttonSize * 5 / 4);
        RECT box = Grab(area).boxOf(kCheckedFrame);
        ::OffsetRect(&box, -area.left, -area.top);
        return box;
    }

    void resizeClient(int width, int height) {
        RECT outer = screenRectOf(editor_), inner{};
        ::GetClientRect(editor_, &inner);
        RECT area = workArea();
        ::SetWindowPos(editor_, nullptr, area.left, area.top, widthOf(outer) - inner.right + width,
                       heightOf(outer) - inner.bottom + height, SWP_NOZORDER | SWP_NOACTIVATE);
        settle();
    }

    RECT workArea() const {
        MONITORINFO info{sizeof(info)};
        ::GetMonitorInfoW(
            ::MonitorFromWindow(win32::findWindow(MainWindow)->hwnd(), MONITOR_DEFAULTTOPRIMARY),
            &info);
        return info.rcWork;
    }

    void expectCentredInWorkArea() const {
        RECT outer = screenRectOf(editor_), area = workArea();
        EXPECT_GE(outer.left, area.left);
        EXPECT_GE(outer.top, area.top);
        EXPECT_LE(outer.right, area.right);
        EXPECT_LE(outer.bottom, area.bottom);
        EXPECT_NEAR(outer.left + outer.right, area.left + area.right, 1);
        EXPECT_NEAR(outer.top + outer.bottom, area.top + area.bottom, 1);
    }

    HWND editor_ = nullptr;
    HWND view_ = nullptr;
    HWND toolbar_ = nullptr;
};

struct OpeningCase {
    int width, height;
};

// The window takes the picture and the toolbar's one row, at least as wide as
// the whole toolbar: every button inside it.
TEST_F(EditorView, OpensShowingThePictureAt100PercentAndTheWholeToolbar) {
    for (OpeningCase c : {OpeningCase{1, 1}, {300, 200}, {1200, 500}, {800, 600}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        open(solid(c.width, c.height));
        RECT picture = shown(kGreen);
        EXPECT_EQ(widthOf(picture), c.width);
        EXPECT_EQ(heightOf(picture), c.height);
        EXPECT_EQ(heightOf(toolbar()), kOneRowToolbar);
        EXPECT_EQ(heightOf(client()), c.height + kOneRowToolbar);
        EXPECT_GE(widthOf(client()), c.width);
        if (c.width >= 1200) EXPECT_EQ(widthOf(client()), c.width);
        expectWholeToolbar();
        expectCentredInWorkArea();
        closeEditor();
    }
}

// A picture larger than the work area: the window fills it and the view shows
// the picture whole, as large as the view allows, then draws and gives a mark
// at the right place of the full-size picture.
TEST_F(EditorView, LargePictureOpensAtTheLargestZoomThatFits) {
    constexpr int kWidth = 7680, kHeight = 4320;
    open(solid(kWidth, kHeight));
    expectCentredInWorkArea();
    RECT picture = shown(kGreen), area = view();
    EXPECT_LE(widthOf(picture), widthOf(area));
    EXPECT_LE(heightOf(picture), heightOf(area));
    EXPECT_TRUE(widthOf(picture) >= widthOf(area) - 1 || heightOf(picture) >= heightOf(area) - 1)
        << widthOf(picture) << "x" << heightOf(picture) << " in " << widthOf(area) << "x"
        << heightOf(area);
    ASSERT_LT(widthOf(picture), kWidth);
    const double scale = static_cast<double>(kWidth) / widthOf(picture);

    press('R', false);
    POINT from{picture.left + widthOf(picture) / 4 - area.left,
               picture.top + heightOf(picture) / 4 - area.top};
    POINT to{from.x + widthOf(picture) / 2, from.y + heightOf(picture) / 2};
    test_screen::dragOnCanvas(view_, from, to);
    settle();
    press(VK_RETURN, false);
    const std::vector<std::uint8_t> flattened = test_screen::bytesOf(currentPicture.image);
    auto result = readBmp24(flattened);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->width, kWidth);
    ASSERT_EQ(result->height, kHeight);
    auto pixel = [&](int x, int y) {
        const std::uint8_t* p =
            result->bottomRow + static_cast<std::size_t>(kHeight - 1 - y) * result->stride + x * 3;
        return Rgb{p[2], p[1], p[0]};
    };
    const int left = static_cast<int>((from.x - (picture.left - area.left)) * scale);
    const int top = static_cast<int>((from.y - (picture.top - area.top)) * scale);
    const int right = static_cast<int>((to.x - (picture.left - area.left)) * scale);
    const int middleY = (top + static_cast<int>((to.y - (picture.top - area.top)) * scale)) / 2;
    auto redNear = [&](int x, int y) {
        const int reach = static_cast<int>(scale) + 3;
        for (int dx = -reach; dx <= reach; ++dx)
            if (x + dx >= 0 && x + dx < kWidth && pixel(x + dx, y) == kRed) return true;
        return false;
    };
    EXPECT_TRUE(redNear(left, middleY)) << "left edge near " << left;
    EXPECT_TRUE(redNear(right, middleY)) << "right edge near " << right;
    EXPECT_EQ(pixel((left + right) / 2, middleY), kGreen);
    EXPECT_EQ(pixel(10, 10), kGreen);
    EXPECT_EQ(pixel(kWidth - 1, kHeight - 1), kGreen);
}

// A long capture, far taller than wide, opens at the zoom that fits its width
// beside the vertical scroll bar, never above 100 %, from its top: the red
// band of its first rows at the view's top, across the view.
TEST_F(EditorView, TallPictureOpensByItsWidthFromItsTop) {
    for (int width : {1600, 300}) {
        SCOPED_TRACE(width);
        open(pictureOf(width, 20000, [](int, int y) { return y < 100 ? kRed : kGreen; }));
        const RECT area = view();
        RECT whole{};
        ::GetWindowRect(view_, &whole);  // the scroll bar's width included
        const int bar = ::GetSystemMetrics(SM_CXVSCROLL);
        const double expected = std::min(1.0, static_cast<double>(widthOf(whole) - bar) / width);
        EXPECT_NEAR(viewZoomPercent(编辑视图), expected * 100, 1);
        const RECT red = shown(kRed);
        EXPECT_EQ(red.top, area.top);
        EXPECT_NEAR(heightOf(red), 100 * expected, 2);
        EXPECT_NEAR(widthOf(red), width * expected, 2);
        closeEditor();
    }
}

// A green picture with one magenta pixel in its middle: the pixel's square
// shows the zoom, the green box the zoomed picture.
TEST_F(EditorView, ZoomKeysStepFitAndStopAtTheLimits) {
    open(pictureOf(200, 100, [](int x, int y) { return x == 100 && y == 50 ? kMagenta : kGreen; }));
    resizeClient(700, kOneRowToolbar + 400);
    auto dotSize = [&] { return widthOf(shown(kMagenta)); };
    ASSERT_EQ(dotSize(), 1);

    press('0');  // fits the window: the view's width or height, the other within it
    RECT fitted = shown(kGreen), area = view();
    EXPECT_LE(widthOf(fitted), widthOf(area));
    EXPECT_LE(heightOf(fitted), heightOf(area));
    EXPECT_TRUE(widthOf(fitted) >= widthOf(area) - 1 || heightOf(fitted) >= heightOf(area) - 1);
    EXPECT_GT(widthOf(fitted), 600);

    press('1');
    EXPECT_EQ(widthOf(shown(kGreen)), 200);
    EXPECT_EQ(dotSize(), 1);
    pressTimes(kKeyEquals, 3);  // 125, 150, 200 %
    EXPECT_EQ(dotSize(), 2);
    EXPECT_EQ(widthOf(shown(kGreen)), 400);
    pressTimes(kKeyMinus, 30);
    RECT smallest = shown(kGreen);
    EXPECT_EQ(widthOf(smallest), 20);
    EXPECT_EQ(heightOf(smallest), 10);
    pressTimes(kKeyEquals, 40);
    EXPECT_EQ(dotSize(), 8);
    EXPECT_EQ(heightOf(shown(kMagenta)), 8);
}

// A one-pixel checker: at 200 % each pixel is exactly a 2x2 square.
TEST_F(EditorView, EnlargedPixelsAreExactSquares) {
    constexpr int kSide = 64;
    open(pictureOf(kSide, kSide, checker));
    resizeClient(700, kOneRowToolbar + 400);
    pressTimes(kKeyEquals, 3);
    Grab grab(view());
    RECT box = grab.boxOf([](Rgb c) { return c == kBlack || c == kWhite; });
    ASSERT_EQ(widthOf(box), 2 * kSide);
    ASSERT_EQ(heightOf(box), 2 * kSide);
    int wrong = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            wrong += grab.at(x, y) != checker((x - box.left) / 2, (y - box.top) / 2);
    EXPECT_EQ(wrong, 0);
}

// The suggested rectangle taken, the toolbar's buttons at the new DPI (the
// checked button's frame), the picture still one pixel a screen pixel.
TEST_F(EditorView, DpiChangeLaysTheToolbarOutAgainAndKeepsThePictureOneToOne) {
    open(solid(300, 200));
    win32::unique_hdc_window screen(nullptr);
    const int start = ::GetDeviceCaps(screen.get(), LOGPIXELSX);
    struct Change {
        int dpi;
        RECT suggested;
    };
    const Change changes[] = {
        {start * 2, {20, 10, 20 + 1200, 10 + 700}},
        {start * 3 / 2, {40, 30, 40 + 1100, 30 + 600}},
        {start, {60, 50, 60 + 1100, 50 + 400}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.dpi);
        ::SendMessageW(editor_, WM_DPICHANGED, MAKEWPARAM(change.dpi, change.dpi),
                       reinterpret_cast<LPARAM>(&change.suggested));
        settle();
        RECT outer = screenRectOf(editor_);
        EXPECT_TRUE(::EqualRect(&outer, &change.suggested));
        const int button = ::MulDiv(kButton, change.dpi, 96);
        RECT frame = firstCheckedButton(button);
        EXPECT_EQ(widthOf(frame), button);
        EXPECT_EQ(heightOf(frame), button);
        EXPECT_GE(heightOf(toolbar()), ::MulDiv(kOneRowToolbar, change.dpi, 96));
        EXPECT_EQ(toolbar().bottom, view().top);
        EXPECT_EQ(screenRectOf(view_).bottom, client().bottom);
        RECT picture = shown(kGreen);
        EXPECT_EQ(widthOf(picture), 300);
        EXPECT_EQ(heightOf(picture), 200);
    }
}

// Narrower than its buttons, the toolbar wraps them onto more rows, every one
// drawn whole, and the view takes what is left below.
TEST_F(EditorView, ToolbarWrapsInANarrowWindow) {
    open(solid(300, 200));
    for (int width : {700, 400, 200}) {
        SCOPED_TRACE(width);
        resizeClient(width, 500);
        EXPECT_GT(heightOf(toolbar()), kOneRowToolbar);
        EXPECT_EQ(widthOf(toolbar()), width);
        expectWholeToolbar();
        EXPECT_EQ(toolbar().bottom, view().top);
        EXPECT_EQ(screenRectOf(view_).bottom, client().bottom);
        EXPECT_EQ(widthOf(shown(kGreen)), std::min(300, widthOf(view())));
    }
}

// Wine shows a reduced picture unaveraged, so the test reads the stretching
// mode the view asks of Windows: averaging when reduced, sharp squares when enlarged.
TEST_F(EditorView, AsksForAveragingWhenReducedAndSharpSquaresWhenEnlarged) {
    test_stretch::Recorder recorder;
    ASSERT_TRUE(recorder.active());
    open(pictureOf(2400, 1600, checker));
    const test_stretch::Tally reduced = test_stretch::tally(true, HALFTONE);
    EXPECT_GT(reduced.inMode, 0);
    EXPECT_EQ(reduced.otherwise, 0);

    press('1');
    pressTimes(kKeyEquals, 3);  // 200 %
    const test_stretch::Tally enlarged = test_stretch::tally(false, COLORONCOLOR);
    EXPECT_GT(enlarged.inMode, 0);
    EXPECT_EQ(enlarged.otherwise, 0);
}

// Per monitor v2 draws a window's scroll bars at its display's DPI, which
// GetSystemMetricsForDpi gives (Windows 10 1607); Wine draws them at one size
// and gives its system metrics, so the function is faked with sizes of its own
// and the pages the view sets must leave exactly those for the bars.
struct ScrollBarSizes {
    int vertical = 0, horizontal = 0;
    std::vector<UINT> dpis;
};
ScrollBarSizes fakeBars;

int WINAPI fakeMetricsForDpi(int index, UINT dpi) {
    fakeBars.dpis.push_back(dpi);
    if (index == SM_CXVSCROLL) return fakeBars.vertical;
    if (index == SM_CYHSCROLL) return fakeBars.horizontal;
    return ::GetSystemMetrics(index);
}

TEST_F(EditorView, ScrollPagesLeaveTheBarsTheirSizeAtTheViewsDpi) {
    const int systemVertical = ::GetSystemMetrics(SM_CXVSCROLL);
    const int systemHorizontal = ::GetSystemMetrics(SM_CYHSCROLL);
    struct Case {
        const char* name;
        bool lookedUp;
        int vertical, horizontal;
    };
    const Case cases[] = {
        {"Windows 10 1607 and later", true, 2 * systemVertical + 3, 2 * systemHorizontal + 1},
        {"older systems: the system's size", false, systemVertical, systemHorizontal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakeBars = {c.vertical, c.horizontal, {}};
        if (c.lookedUp)
            win32::replaceSystemFunction("GetSystemMetricsForDpi",
                                         reinterpret_cast<FARPROC>(fakeMetricsForDpi));
        else
            win32::hideSystemFunction("GetSystemMetricsForDpi");
        open(solid(3000, 2000));
        const int dpi = 2 * 96;
        RECT suggested{20, 10, 20 + 1200, 10 + 700};
        ::SendMessageW(editor_, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                       reinterpret_cast<LPARAM>(&suggested));
        settle();
        press('1');  // 100 %: both bars
        RECT whole = screenRectOf(view_);
        SCROLLINFO across{sizeof(across), SIF_ALL}, down{sizeof(down), SIF_ALL};
        ASSERT_TRUE(::GetScrollInfo(view_, SB_HORZ, &across));
        ASSERT_TRUE(::GetScrollInfo(view_, SB_VERT, &down));
        EXPECT_EQ(static_cast<int>(across.nPage), widthOf(whole) - c.vertical);
        EXPECT_EQ(static_cast<int>(down.nPage), heightOf(whole) - c.horizontal);
        if (c.lookedUp) {
            ASSERT_FALSE(fakeBars.dpis.empty());
            EXPECT_EQ(fakeBars.dpis.back(), static_cast<UINT>(dpi));
        }
        closeEditor();
        win32::showSystemFunctions();
    }
}

// The pen's stroke ends where the pointer was when the capture went: it is
// drawn that far, and the pointer moving on over the view adds nothing.
TEST_F(EditorView, ADragEndsWhereTheSystemTookThePointer) {
    for (const test_capture::Taking& c : test_capture::kTakings) {
        SCOPED_TRACE(c.name);
        open(solid(300, 200));
        press('P', false);
        RECT picture = shown(kGreen);
        POINT corner{picture.left, picture.top};
        ::ScreenToClient(view_, &corner);
        auto pointer = [&](UINT message, int x, int y) {
            ::SendMessageW(view_, message, message == WM_MOUSEMOVE ? 0 : MK_LBUTTON,
                           MAKELPARAM(corner.x + x, corner.y + y));
        };
        pointer(WM_MOUSEMOVE, 20, 40);
        pointer(WM_LBUTTONDOWN, 20, 40);
        for (int x = 40; x <= 140; x += 20) pointer(WM_MOUSEMOVE, x, 40);
        ASSERT_EQ(::GetCapture(), view_);
        test_capture::take(c.how, editor_, view_, win32::findWindow(MainWindow)->hwnd());
        EXPECT_NE(::GetCapture(), view_);
        for (int y = 60; y <= 160; y += 20) pointer(WM_MOUSEMOVE, 140, y);
        settle();
        Grab grab(view());
        auto inkNear = [&](int x, int y) {
            int ink = 0;
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx)
                    ink += grab.at(picture.left + x + dx, picture.top + y + dy) != kGreen;
            return ink;
        };
        EXPECT_GT(inkNear(80, 40), 10) << "the stroke as drawn so far";
        EXPECT_EQ(inkNear(140, 110), 0) << "moves after the capture went";
        // A later release ends nothing more; the stroke was one step.
        pointer(WM_LBUTTONUP, 140, 160);
        press('Z');
        settle();
        EXPECT_EQ(Grab(picture).boxOf([](Rgb seen) { return seen != kGreen; }).right, 0)
            << "undone in one step";
        closeEditor();
    }
}

// A crop rectangle set with 裁剪 dims the picture around it; Esc drops it,
// Enter leaves the view showing the picture cut to it, at 100 %.
TEST_F(EditorView, ACropDimsWhatLiesOutsideAndEnterLeavesOnlyItsPixels) {
    open(solid(300, 200));
    press('C', false);
    const RECT picture = shown(kGreen);
    auto drag = [&] { dragOverPicture({picture.left, picture.top}); };
    const Rgb dimmed{5, 100, 15};  // kGreen at half its brightness
    drag();
    RECT inside = shown(kGreen);
    EXPECT_EQ(inside.left - picture.left, 50);
    EXPECT_EQ(inside.top - picture.top, 40);
    EXPECT_EQ(widthOf(inside), 100);
    EXPECT_EQ(heightOf(inside), 80);
    RECT around = shown(dimmed);
    EXPECT_TRUE(::EqualRect(&around, &picture)) << "the picture outside the crop, dimmed";

    press(VK_ESCAPE, false);
    ASSERT_TRUE(::IsWindow(editor_)) << "Esc closed the editor instead of dropping the crop";
    RECT whole = shown(kGreen);
    EXPECT_TRUE(::EqualRect(&whole, &picture)) << "Esc left the picture dimmed";

    drag();
    press(VK_RETURN, false);
    ASSERT_TRUE(::IsWindow(editor_));
    RECT cut = shown(kGreen);
    EXPECT_EQ(widthOf(cut), 100);
    EXPECT_EQ(heightOf(cut), 80);
    EXPECT_EQ(widthOf(shown(dimmed)), 0) << "dimmed pixels after the crop";
    // Undone, so that the editor closes without its question.
    press('Z');
    whole = shown(kGreen);
    EXPECT_EQ(widthOf(whole), 300);
    EXPECT_EQ(heightOf(whole), 200);
    closeEditor();
}

// While a crop rectangle shows, its size is on a small dark label above its
// top-left corner, which moves with it and goes with it; at 200 % the
// rectangle covers the view pixels dragged over, half as many picture pixels.
TEST_F(EditorView, ACropShowsItsSizeBesideItAndCoversWhatWasDraggedAtAnyZoom) {
    constexpr Rgb kLabelFill{0x20, 0x20, 0x20};
    open(solid(150, 100));
    resizeClient(700, kOneRowToolbar + 400);
    press('C', false);
    RECT picture{};  // as it shows before the crop dims it
    auto dragOnPicture = [&](POINT from, POINT to) {
        POINT corner{picture.left, picture.top};
        ::ScreenToClient(view_, &corner);
        auto pointer = [&](UINT message, POINT at) {
            ::SendMessageW(view_, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                           MAKELPARAM(corner.x + at.x, corner.y + at.y));
        };
        pointer(WM_LBUTTONDOWN, from);
        pointer(WM_MOUSEMOVE, {(from.x + to.x) / 2, (from.y + to.y) / 2});
        pointer(WM_LBUTTONUP, to);
        settle();
    };
    struct Zoom {
        const char* what;
        int keys;  // Ctrl+= from 100 %
    };
    for (const Zoom& zoom : {Zoom{"100 %", 0}, Zoom{"200 %", 3}}) {
        SCOPED_TRACE(zoom.what);
        press('1');
        pressTimes(kKeyEquals, zoom.keys);
        picture = shown(kGreen);
        ASSERT_EQ(widthOf(picture), 150 << (zoom.keys ? 1 : 0));

        // From and to the middle of a picture pixel at 200 %: the pixels count.
        dragOnPicture({21, 41}, {121, 81});
        const RECT inside = shown(kGreen);
        const int pixel = zoom.keys ? 2 : 1;  // view pixels a picture pixel
        EXPECT_EQ(inside.left - picture.left, 21 / pixel * pixel);
        EXPECT_EQ(inside.top - picture.top, 41 / pixel * pixel);
        EXPECT_EQ(widthOf(inside), 100);
        EXPECT_EQ(heightOf(inside), 40);

        const RECT label = shown(kLabelFill);
        ASSERT_FALSE(::IsRectEmpty(&label)) << "no size label";
        EXPECT_EQ(label.left, inside.left);
        EXPECT_LT(label.bottom, inside.top - 2) << "over the frame";
        EXPECT_GT(label.bottom, inside.top - 12) << "far above the corner";
        Grab grab(label);
        EXPECT_GE(std::count_if(grab.pixels.begin(), grab.pixels.end(),
                                [](Rgb c) {
                                    return std::min({c.red, c.green, c.blue}) > 160;
                                }),
                  10)
            << "the label shows no light text";

        // Moved by its inside: the label follows the corner.
        dragOnPicture({60, 60}, {80, 70});
        const RECT moved = shown(kGreen), movedLabel = shown(kLabelFill);
        EXPECT_EQ(moved.left - inside.left, 20);
        EXPECT_EQ(moved.top - inside.top, 10);
        EXPECT_EQ(movedLabel.left, moved.left);
        EXPECT_EQ(movedLabel.top - label.top, 10);
        EXPECT_EQ(widthOf(movedLabel), widthOf(label)) << "the same size";

        press(VK_ESCAPE, false);
        ASSERT_TRUE(::IsWindow(editor_));
        EXPECT_TRUE(none(kLabelFill)) << "the label stayed after Esc";
    }

    // Applied: the label goes with the rectangle.
    dragOnPicture({20, 40}, {120, 80});
    ASSERT_FALSE(none(kLabelFill));
    press(VK_RETURN, false);
    ASSERT_TRUE(::IsWindow(editor_));
    EXPECT_TRUE(none(kLabelFill)) << "the label stayed after the crop";
    press('Z');
    closeEditor();
}

// 钉在桌面 pins the picture with its marks and leaves it to the editor's
// other results: 完成 afterwards gives the main window the same picture.
TEST_F(EditorView, APinTakesTheMarkedPictureAndLeavesItToTheOtherResults) {
    test_screen::MessageBoxAnswerer answerer;
    open(solid(300, 200));
    press('R', false);
    dragOverPicture({shown(kGreen).left, shown(kGreen).top});

    press('T');
    win32::OpenWindow* pin = win32::findWindow(PinWindow);
    ASSERT_NE(pin, nullptr);
    const HWND pinWindow = pin->hwnd();
    const ImageBytes pinned =
        static_cast<win32::ZoomedPicture*>(pin->findControl(钉图画面))->picture();
    const std::optional<Bmp24View> read = readBmp24(pinned.bytes());
    ASSERT_TRUE(read);
    EXPECT_EQ(pixelOf(*read, 50, 40), kRed) << "the pin lacks the rectangle's corner";
    EXPECT_EQ(pixelOf(*read, 100, 80), kGreen);

    press(VK_RETURN, false);
    EXPECT_TRUE(answerer.answered().empty()) << "完成 after the pin said something";
    const bool closed = !::IsWindow(editor_);
    EXPECT_TRUE(closed) << "完成 after the pin left the editor open";
    if (!closed) press('Z');  // so that it closes without its question
    EXPECT_TRUE(std::ranges::equal(currentPicture.image.bytes(), pinned.bytes()))
        << "完成 gave the main window another picture than the pin's";
    ::SendMessageW(pinWindow, WM_CLOSE, 0, 0);
    settle();
}

// The windows' titles and the program's own boxes name the product, as the
// user and the scenarios find them by.
TEST_F(EditorView, TheWindowsAndTheProgramsBoxesCarryTheProductsTitle) {
    open(solid(300, 200));
    wchar_t title[128] = {};
    ::GetWindowTextW(editor_, title, 128);
    EXPECT_STREQ(title, L"编辑图片 - 琥柚星截图软件工具V1.0");
    ::GetWindowTextW(win32::findWindow(MainWindow)->hwnd(), title, 128);
    EXPECT_STREQ(title, L"琥柚星截图软件工具V1.0");
    {
        test_screen::MessageBoxAnswerer answerer;
        showMessage(EditorWindow, L"一句话");
        const auto answered = answerer.answered();
        ASSERT_EQ(answered.size(), 1u);
        EXPECT_EQ(answered[0].text, L"一句话");
        EXPECT_EQ(answered[0].caption, L"琥柚星截图软件工具V1.0");
    }
    closeEditor();
}

// Without the memory for the buffer its view draws in, an editor does not
// stay open showing nothing: it closes and says why, owned by its opener.
TEST_F(EditorView, AnEditorWithoutMemoryToDrawInSaysSoAndCloses) {
    test_screen::MessageBoxAnswerer answerer;
    win32::dibSectionFailureForTesting() = true;
    openEditor(win32::findWindow(MainWindow)->id(), Picture{solid(300, 200)}, showInMainWindow);
    win32::dibSectionFailureForTesting() = false;
    EXPECT_TRUE(settleUntil([] { return win32::findWindow(EditorWindow) == nullptr; }));
    const auto answered = answerer.answered();
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_NE(answered[0].text.find(L"内存不足"), std::wstring::npos);
    EXPECT_EQ(answered[0].owner, win32::findWindow(MainWindow)->hwnd());
}

}  // namespace
