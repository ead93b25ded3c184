#include "pin/pin_window.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "image/bmp_reader.h"
#include "pin/pin_border.h"
#include "pin/pin_geometry.h"
#include "save_dialog/save_dialog.h"
#include "text_window/text_window.h"
#include "texts/program_texts.h"

namespace {

// The border is one pixel wide on every side of the picture.
constexpr int kBorder = 1;

// The picture itself is held once, by the pin's zoomed picture.
struct Pin {
    PictureOrigin origin;
    // 编辑图片, as its opener said.
    PictureEditor edit;
    Size size;
    int zoom = 100;
    int opacity = 100;
    bool dragging = false;
    // Screen points: a client point of a window being moved can be stale.
    ScreenPoint pointerPressed;
    Bounds boundsPressed;
};

std::map<WindowId, Pin> pins;

Pin* eventPin() {
    auto found = pins.find(eventWindow());
    return found == pins.end() ? nullptr : &found->second;
}

// The picture's area on screen, inside the border.
Rect shownArea() {
    Bounds b = windowBounds(PinWindow);
    return {b.left + kBorder, b.top + kBorder, b.left + b.width - kBorder,
            b.top + b.height - kBorder};
}

void showAt(const Rect& area) {
    int width = area.right - area.left, height = area.bottom - area.top;
    setBounds(PinWindow, area.left - kBorder, area.top - kBorder, width + 2 * kBorder,
              height + 2 * kBorder);
    setBounds(钉图画面, kBorder, kBorder, width, height);
}

// A drag goes on from where the pointer is now, with the pin as it now is.
void restartDrag(Pin& pin, ScreenPoint pointer) {
    pin.pointerPressed = pointer;
    pin.boundsPressed = windowBounds(PinWindow);
}

// Within what a window surface can be, and no larger than all the displays
// together: beyond them a pin only costs memory.
int largestZoom(Size picture) {
    Rect screen{};
    for (const Rect& display : displayAreas()) {
        screen.left = std::min(screen.left, display.left);
        screen.top = std::min(screen.top, display.top);
        screen.right = std::max(screen.right, display.right);
        screen.bottom = std::max(screen.bottom, display.bottom);
    }
    return largestZoomWithin(picture,
                             {std::min(kLargestWindowSide, screen.right - screen.left),
                              std::min(kLargestWindowSide, screen.bottom - screen.top)},
                             kBorder);
}

// A turn of the wheel says where the pointer is; a wheel handed over from
// another program's turn may be delivered with a stale message position.
void zoomTo(int zoom, ScreenPoint around, ScreenPoint pointer = eventPointerOnScreen()) {
    Pin* pin = eventPin();
    if (!pin || zoom == pin->zoom) return;
    pin->zoom = zoom;
    showAt(zoomedAround(shownArea(), pin->size, zoom, around));
    if (pin->dragging) restartDrag(*pin, pointer);
}

ScreenPoint centreOf(const Rect& area) {
    return {(area.left + area.right) / 2, (area.top + area.bottom) / 2};
}

ScreenPoint onScreen(int x, int y) {
    Rect area = shownArea();
    return {area.left + x, area.top + y};
}

void setOpacity(int opacity) {
    Pin* pin = eventPin();
    if (!pin || opacity == pin->opacity) return;
    pin->opacity = opacity;
    setOpacityPercent(PinWindow, opacity);
}

// `area` is the picture's area on screen. False when the picture could not
// get its memory.
bool openPin(Pin opened, const ImageBytes& image, const Rect& area, Rgb border) {
    if (!setPicture(钉图画面, image)) {
        destroyWindow(eventWindow());
        return false;
    }
    pins[eventWindow()] = std::move(opened);
    setWindowBackground(PinWindow, border);
    showAt(area);
    return true;
}

void onPinWillBeDestroyed() {
    pins.erase(eventWindow());
}

void onLeftPress(int /*x*/, int /*y*/, int /*keys*/) {
    if (Pin* pin = eventPin()) {
        pin->dragging = true;
        restartDrag(*pin, eventPointerOnScreen());
    }
}

void onPointerMove(int /*x*/, int /*y*/, int /*keys*/) {
    Pin* pin = eventPin();
    if (!pin || !pin->dragging) return;
    ScreenPoint at = eventPointerOnScreen();
    const Bounds& b = pin->boundsPressed;
    setBounds(PinWindow, b.left + at.x - pin->pointerPressed.x,
              b.top + at.y - pin->pointerPressed.y, b.width, b.height);
}

void onLeftRelease(int /*x*/, int /*y*/, int /*keys*/) {
    if (Pin* pin = eventPin()) pin->dragging = false;
}

void onCloseSelected() {
    destroyWindow(eventWindow());
}

void onDoubleClick(int /*x*/, int /*y*/, int /*keys*/) {
    onCloseSelected();
}

void onMiddlePress(int x, int y, int /*keys*/) {
    zoomTo(100, onScreen(x, y));
}

void onWheel(int x, int y, int keys, int steps) {
    Pin* pin = eventPin();
    if (!pin) return;
    if (keys == kCtrlKey)
        setOpacity(opacityAfterSteps(pin->opacity, steps));
    else if (keys == 0) {
        ScreenPoint at = onScreen(x, y);
        zoomTo(zoomAfterSteps(pin->zoom, steps, largestZoom(pin->size)), at, {at.x, at.y});
    }
}

void onActualSizeSelected() {
    zoomTo(100, centreOf(shownArea()));
}

// A copy of the pin's picture for a command; none, after a message, when the
// memory cannot be had.
std::optional<Picture> pinnedPicture() {
    Pin* pin = eventPin();
    if (!pin) return std::nullopt;
    Picture picture{shownPicture(钉图画面), pin->origin};
    if (!picture.empty()) return picture;
    showMessage(PinWindow, texts::kNoMemoryForPinnedPicture);
    return std::nullopt;
}

void onCopySelected() {
    if (auto picture = pinnedPicture()) copyImage(PinWindow, picture->image);
}

void onExtractTextSelected() {
    if (auto picture = pinnedPicture()) extractText(eventWindow(), picture->image);
}

// Greyed while it reads the picture.
bool mayExtractText() {
    return !recognizingFor(eventWindow());
}

void onSaveSelected() {
    if (auto picture = pinnedPicture()) savePictureThroughDialog(picture->image);
}

void onEditSelected() {
    Pin* pin = eventPin();
    if (!pin || !pin->edit) return;
    // A copy: the editor's message, when it cannot open, runs the loop, in
    // which this pin may close.
    PictureEditor edit = pin->edit;
    if (auto picture = pinnedPicture()) edit(eventWindow(), std::move(*picture));
}

void onCloseAllSelected() {
    for (const auto& [id, pin] : pins) destroyWindow(id);
}

template <int percent>
void onOpacitySelected() {
    setOpacity(percent);
}

constexpr MenuItemForm kOpacityItems[] = {
    {.text = L"100%", .onSelected = onOpacitySelected<100>},
    {.text = L"80%", .onSelected = onOpacitySelected<80>},
    {.text = L"60%", .onSelected = onOpacitySelected<60>},
    {.text = L"40%", .onSelected = onOpacitySelected<40>},
};
constexpr MenuForm kOpacityMenu{.text = L"不透明度", .items = kOpacityItems, .hidden = true};

constexpr MenuItemForm kMenuItems[] = {
    {.text = L"复制图片", .onSelected = onCopySelected},
    {.text = L"提取文字", .onSelected = onExtractTextSelected, .enabledWhen = mayExtractText},
    {.text = L"保存图片", .onSelected = onSaveSelected},
    {.text = L"编辑图片", .onSelected = onEditSelected},
    {.separator = true},
    {.text = L"原始大小", .onSelected = onActualSizeSelected},
    {.text = L"不透明度", .submenu = &kOpacityMenu},
    {.separator = true},
    {.text = L"关闭", .onSelected = onCloseSelected},
    {.text = L"关闭所有钉图", .onSelected = onCloseAllSelected},
};

constexpr KeyCommandForm kKeyCommands[] = {
    {.key = L'C', .keys = kCtrlKey, .onPressed = onCopySelected},
    {.key = L'C', .keys = kCtrlKey | kShiftKey, .onPressed = onExtractTextSelected},
    {.key = L'S', .keys = kCtrlKey, .onPressed = onSaveSelected},
    {.key = L'0', .keys = kCtrlKey, .onPressed = onActualSizeSelected},
};

// The same as the pin's 编辑图片.
void onPinClipboardPressed() {
    if (Pin* pin = eventPin()) pinClipboardPicture(pin->edit);
}

constexpr const ControlForm* kControls[] = {&钉图画面, &保存对话框};
constexpr HotkeyForm kHotkeys[] = {pinClipboardHotkey(onPinClipboardPressed)};
constexpr const MenuForm* kMenus[] = {&钉图菜单};

}  // namespace

constexpr MenuForm 钉图菜单{.text = L"钉图菜单", .items = kMenuItems, .hidden = true};

constexpr ControlForm 钉图画面{
    .kind = ControlKind::zoomedPicture,
    .name = L"钉图画面",
    .bounds = {kBorder, kBorder, 1, 1},
    .onPointerMove = onPointerMove,
    .onLeftPress = onLeftPress,
    .onLeftRelease = onLeftRelease,
    .onMiddlePress = onMiddlePress,
    .onDoubleClick = onDoubleClick,
    .onWheel = onWheel,
    .contextMenu = &钉图菜单,
};

constexpr WindowForm PinWindow{
    .title = L"钉图",
    .designedBounds = {0, 0, 2 + 2 * kBorder, 2 + 2 * kBorder},
    .frame = FrameStyle::none,
    .minimizeBox = false,
    .maximizeBox = false,
    .escCloses = true,
    .manyInstances = true,
    .alwaysOnTop = true,
    .showWithoutActivation = true,
    .wheelWithoutFocus = true,
    .taskbarButton = false,
    .keptInCaptures = true,
    .background = kBlack,
    .controls = kControls,
    .menus = kMenus,
    .hotkeys = kHotkeys,
    .keyCommands = kKeyCommands,
    .onWillBeDestroyed = onPinWillBeDestroyed,
};

// At 100 % unless that is past what a window surface can be; the pin's
// control holds the only copy of the picture.
void pinPicture(const Picture& picture, const PinPlacement& placement, PictureEditor edit) {
    std::optional<Bmp24View> view = readBmp24(picture.image.bytes());
    if (!view) return;
    Size size{view->width, view->height};
    int zoom =
        std::min(100, largestZoomWithin(size, {kLargestWindowSide, kLargestWindowSide}, kBorder));
    std::optional<Rect> region = placement.centred ? std::nullopt : picture.capturedRegion();
    Size shown = zoomedSize(size, zoom);
    Rect area = pinPlacement(shown, region, displayAreas(), displayAreaOf(placement.cameFrom));
    if (const auto& at = placement.atPointer)
        area = centredInside(shown, {at->x, at->y}, workAreaAt(*at));
    Rgb border = borderColorFor(edgePixels(*view));
    Pin pin{.origin = picture.origin, .edit = std::move(edit), .size = size, .zoom = zoom};
    bool opened = true;
    loadWindow(PinWindow, [&] { opened = openPin(std::move(pin), picture.image, area, border); });
    if (!opened) showMessage(placement.cameFrom, texts::kNoMemoryToPin);
}

void pinClipboardPicture(PictureEditor edit) {
    PastedPicture pasted = pastedImage();
    if (pasted.image.empty()) {
        // A picture too large is told; no picture at all only heard.
        if (pasted.refusedSize)
            showMessage(eventWindow(),
                        texts::kCannotPinPicture + pictureSizeRefusal(*pasted.refusedSize));
        else
            beep();
        return;
    }
    pinPicture(Picture{std::move(pasted.image), FromClipboard{}},
               {.cameFrom = eventWindow(), .atPointer = pointerOnScreen()}, std::move(edit));
}

void lowerPins() {
    for (const auto& [id, pin] : pins) setAlwaysOnTop(id, false);
}

void raisePins() {
    for (const auto& [id, pin] : pins) setAlwaysOnTop(id, true);
}
