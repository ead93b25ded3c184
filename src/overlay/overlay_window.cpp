#include "overlay/overlay_window.h"

#include <optional>
#include <utility>

#include "overlay/selection_tracker.h"
#include "pin/pin_window.h"
#include "platform/operations.h"

namespace {

// What the open overlay was given by its opener.
struct Opener {
    const WindowForm* replaced = nullptr;
    CaptureReceiver receive = nullptr;
    RegionReceiver receiveRegion = nullptr;
};

Opener opener;
// Whether the replaced window is back: once, at the release or else as the
// overlay closes.
bool broughtBack = false;

void onOverlayCreated() {
    broughtBack = false;
    if (opener.replaced) destroyWindow(*opener.replaced);
    lowerPins();
    layOverScreen(OverlayWindow, 画板1, 50);
    setBounds(OverlayWindow, 0, 0, screenWidth(), screenHeight());
    setBounds(画板1, 0, 0, screenWidth(), screenHeight());
}

// Opened again while the overlay still covers the screen, so that the
// picture is up before the system has repainted what the overlay leaves.
void bringBack(std::optional<Picture> captured) {
    if (std::exchange(broughtBack, true)) return;
    raisePins();
    if (!opener.replaced) return;
    loadWindow(*opener.replaced, [&] {
        if (captured && opener.receive) opener.receive(std::move(*captured));
    });
}

void onOverlayWillBeDestroyed() {
    resetSelection();
    bringBack(std::nullopt);
    opener = {};
}

// A capture that failed has said why; an empty picture would look like one,
// so the previous picture stays.
std::optional<Picture> captureOf(const Rect& chosen) {
    ImageBytes captured = captureScreenRegion(chosen);
    if (captured.empty()) return std::nullopt;
    return Picture{std::move(captured), CapturedInThisRun{chosen}};
}

void onCanvasLeftPress(int x, int y, int /*keys*/) {
    beginSelection(x, y);
}

// The replaced window is the receiver's from now on.
void handOverRegion(const Rect& chosen) {
    broughtBack = true;
    raisePins();
    if (opener.replaced) opener.receiveRegion(*opener.replaced, chosen);
}

void onCanvasLeftRelease(int /*x*/, int /*y*/, int /*keys*/) {
    std::optional<Rect> chosen = chooseSelection();
    if (chosen && opener.receiveRegion) {
        handOverRegion(*chosen);
        destroyWindow(OverlayWindow);
        return;
    }
    std::optional<Picture> captured;
    if (chosen) captured = captureOf(*chosen);
    bringBack(std::move(captured));
    destroyWindow(OverlayWindow);
}

// Canvas coordinates are screen coordinates, so the menu opens at the pointer.
void onCanvasRightPress(int x, int y, int /*keys*/) {
    // The menu opens only during a selection, between the left press and the reset.
    if (!isSelecting()) return;
    popupMenu(OverlayWindow, 弹出菜单, x, y);
}

void onAbandonSelected() {
    destroyWindow(OverlayWindow);
}

constexpr MenuItemForm kPopupItems[] = {{.text = L"放弃截图", .onSelected = onAbandonSelected}};
constexpr const MenuForm* kMenus[] = {&弹出菜单};
constexpr const ControlForm* kControls[] = {&画板1};

}  // namespace

// The header's extern declaration gives this constexpr object external linkage and lets the arrays
// above take its address before it is defined.
constexpr MenuForm 弹出菜单{.text = L"弹出菜单", .items = kPopupItems, .hidden = true};

// The bounds here last only until onOverlayCreated resizes the canvas. Black ink still shows on
// black because notXorPen yields NOT (0 XOR 0), which is white; a second stroke over it turns
// black again.
constexpr ControlForm 画板1{
    .kind = ControlKind::canvas,
    .name = L"画板1",
    .bounds = {40, 56, 120, 100},
    .canvas = {.background = kBlack,
               .penColor = kBlack,
               .brushColor = kBlack,
               .brushStyle = BrushStyle::solid,
               .drawMode = DrawMode::notXorPen,
               .autoRedraw = false},
    .onPointerMove = onCanvasMouseMove,
    .onLeftPress = onCanvasLeftPress,
    .onLeftRelease = onCanvasLeftRelease,
    .onRightPress = onCanvasRightPress,
};

constexpr WindowForm OverlayWindow{
    .title = L"",
    .designedBounds = {50, 50, 188, 198},
    .frame = FrameStyle::none,
    .minimizeBox = false,
    .maximizeBox = false,
    .escCloses = true,
    .arrowKeysMovePointer = true,
    .background = kButtonFace,
    .controls = kControls,
    .menus = kMenus,
    .onCreated = onOverlayCreated,
    .onWillBeDestroyed = onOverlayWillBeDestroyed,
};

void openOverlay(const WindowForm& replaced, CaptureReceiver receive) {
    loadWindow(OverlayWindow, [&] { opener = {.replaced = &replaced, .receive = receive}; });
}

void openOverlayForRegion(const WindowForm& replaced, RegionReceiver receive) {
    loadWindow(OverlayWindow, [&] { opener = {.replaced = &replaced, .receiveRegion = receive}; });
}
