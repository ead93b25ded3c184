#include "long_capture_session/session_bar.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "image/bmp_encoder.h"
#include "long_capture/auto_scroll_pace.h"
#include "long_capture/frame_settler.h"
#include "long_capture/stitcher.h"
#include "long_capture_session/bar_layout.h"
#include "platform/operations.h"
#include "texts/program_texts.h"
#include "texts/title.h"

namespace {

// Reads of the region while the page is watched: about one a display frame.
constexpr int kReadEveryMs = 15;
// The overlay that chose the region is still on the screen when the session
// opens; the page is read once what it covered is painted again.
constexpr int kFirstReadAfterMs = 150;
constexpr int kBarGap = 6;
// The bar's designed size: the toolbar, and below it the preview's strip.
constexpr int kBarWidth = 440;
constexpr int kToolbarHeight = 34;
constexpr int kPreviewHeight = 96;
constexpr int kPreviewMargin = 4;

struct Session {
    const WindowForm* replaced = nullptr;
    StitchedReceiver receive = nullptr;
    Rect region;
    std::unique_ptr<Stitcher> stitcher;
    FrameSettler settler;
    std::optional<std::uint64_t> lastStitched;
    PageWindow page;
    // While 自动滚动 runs.
    std::optional<AutoScrollPace> autoScroll;
    // Set by a finish: what the replaced window is given, and why it ended.
    std::optional<Picture> result;
    std::wstring endedBecause;
    bool finishing = false;
    // The replaced window, once brought back.
    std::optional<WindowId> back;
};

// One session at a time, as one overlay.
Session session;

int regionWidth() {
    return session.region.right - session.region.left;
}

int regionHeight() {
    return session.region.bottom - session.region.top;
}

ScreenPoint regionCentre() {
    return {(session.region.left + session.region.right) / 2,
            (session.region.top + session.region.bottom) / 2};
}

void onAutoScrollPressed();
void onFinishPressed();
void onCancelPressed();

constexpr ToolButtonForm kButtons[] = {
    {.tooltip = L"已拼接的高度", .isLabel = true, .labelWidth = 230},
    {.text = L"自动滚动",
     .tooltip = L"自动滚动页面，到底时完成；再按一次停止",
     .onPressed = onAutoScrollPressed,
     .gapBefore = true},
    {.text = L"完成", .tooltip = L"完成 (Shift+PrintScreen)", .onPressed = onFinishPressed},
    {.text = L"取消", .tooltip = L"取消 (Esc)", .onPressed = onCancelPressed},
};

const ToolButtonForm& heightLabel() {
    for (const ToolButtonForm& button : kButtons)
        if (button.isLabel) return button;
    return kButtons[0];
}

// The buttons are found by what they run, never by their place.
const ToolButtonForm& autoScrollButton() {
    for (const ToolButtonForm& button : kButtons)
        if (button.onPressed == onAutoScrollPressed) return button;
    return kButtons[0];
}

void say(const std::wstring& note) {
    const std::int32_t height = session.stitcher ? session.stitcher->height() : 0;
    std::wstring text = stitchedText(height);
    if (!note.empty()) text += L"  " + note;
    setToolText(长截图工具栏, heightLabel(), text);
}

// The stitched picture shrunk into the strip below the buttons, centred there.
void showPreview() {
    if (!session.stitcher) return;
    const Size outer = windowOuterSize(LongCaptureBar);
    const double scale = static_cast<double>(outer.width) / kBarWidth;
    const int top = static_cast<int>(std::lround((kToolbarHeight + kPreviewMargin) * scale));
    const int margin = static_cast<int>(std::lround(kPreviewMargin * scale));
    const int areaWidth = outer.width - 2 * margin;
    const int areaHeight = outer.height - top - margin;
    PreviewStrip strip = session.stitcher->preview(areaWidth, areaHeight);
    if (strip.pixels.empty()) return;
    std::vector<Rgb> grid;
    grid.reserve(strip.pixels.size());
    for (std::uint32_t pixel : strip.pixels)
        grid.push_back({static_cast<std::uint8_t>(pixel >> 16),
                        static_cast<std::uint8_t>(pixel >> 8), static_cast<std::uint8_t>(pixel)});
    if (!setPicture(长截图预览, encodeBmp24(strip.size.width, strip.size.height, grid))) return;
    setBounds(长截图预览, (outer.width - strip.size.width) / 2,
              top + (areaHeight - strip.size.height) / 2, strip.size.width, strip.size.height);
}

// The replaced window comes back, with what it is given, before the bar goes:
// a bar hidden while it is active lets the system activate the window under
// it, the page, which Wine on busy cores raised over the window brought back.
void bringBackReplaced() {
    if (session.back || !session.replaced) return;
    session.back = loadWindow(*session.replaced, [&] {
        if (session.result && session.receive) session.receive(std::move(*session.result));
    });
}

bool onBarMayClose() {
    bringBackReplaced();
    return true;
}

void finish(std::wstring because) {
    if (std::exchange(session.finishing, true)) return;
    ImageBytes stitched = session.stitcher ? session.stitcher->takeBmp() : ImageBytes{};
    if (!stitched.empty())
        session.result = Picture{std::move(stitched), StitchedInThisRun{}};
    else if (session.stitcher)
        because = texts::kNoMemoryForStitched;
    session.endedBecause = std::move(because);
    bringBackReplaced();
    destroyWindow(LongCaptureBar);
}

void finishAtLimit() {
    finish(texts::kLimitReachedPrefix + groupedDigits(stitchedHeightLimit(regionWidth())) +
           texts::kLimitReachedSuffix);
}

void stopAutoScroll() {
    session.autoScroll.reset();
    setToolChecked(长截图工具栏, autoScrollButton(), false);
}

void sendNotch() {
    if (!sendWheelNotch(regionCentre())) {
        stopAutoScroll();
        say(texts::kWheelNotSent);
        return;
    }
    session.autoScroll->notchSent(steadyMilliseconds());
}

void autoScrollDoes(AutoScrollAction action) {
    if (action == AutoScrollAction::sendNotch) sendNotch();
    if (action == AutoScrollAction::end) finish(L"");
}

void stitch(const FrameView& frame, std::uint64_t hash) {
    if (!session.stitcher)
        session.stitcher = std::make_unique<Stitcher>(regionWidth(), regionHeight(),
                                                      stitchedHeightLimit(regionWidth()));
    StitchStep step = session.stitcher->add(frame);
    session.lastStitched = hash;
    switch (step.kind) {
        case StitchKind::limitReached:
            finishAtLimit();
            return;
        case StitchKind::tooAlike:
            say(texts::kFrameTooAlike);
            break;
        case StitchKind::notMatched:
            say(texts::kFrameNotMatched);
            break;
        case StitchKind::wrongSize:
            say(texts::kFrameUnreadable);
            break;
        default:
            say(L"");
            if (step.addedRows > 0 || step.kind == StitchKind::started) showPreview();
    }
    if (session.stitcher->atLimit()) {
        finishAtLimit();
        return;
    }
    if (session.autoScroll)
        autoScrollDoes(session.autoScroll->stitched(step.addedRows, steadyMilliseconds()));
}

void onTick() {
    if (session.finishing) return;
    keepRegionFrameAbove();
    // Looked for once the overlay, still over it as the bar opens, has gone.
    if (!session.page) session.page = pageWindowAt(regionCentre());
    if (session.page && !pageWindowIsOpen(session.page)) {
        finish(L"");
        return;
    }
    std::vector<std::uint32_t> pixels = readRegionPixels(session.region);
    if (pixels.empty()) {
        say(texts::kScreenUnreadable);
        return;
    }
    const FrameView frame{regionWidth(), regionHeight(), pixels};
    const std::uint64_t hash = frameHash(frame);
    if (session.settler.read(hash, steadyMilliseconds()) == Settling::readAgain) return;
    if (session.lastStitched != hash) {
        stitch(frame, hash);
        return;
    }
    if (session.autoScroll) autoScrollDoes(session.autoScroll->alike(steadyMilliseconds()));
}

void onFirstTick() {
    startTicking(LongCaptureBar, kReadEveryMs, onTick);
    onTick();
}

void onAutoScrollPressed() {
    if (session.autoScroll) {
        stopAutoScroll();
        return;
    }
    session.autoScroll.emplace();
    setToolChecked(长截图工具栏, autoScrollButton(), true);
    activatePageWindow(session.page);
    sendNotch();
}

void onFinishPressed() {
    finish(L"");
}

void onCancelPressed() {
    bringBackReplaced();
    destroyWindow(LongCaptureBar);
}

void onBarCreated() {
    showRegionFrame(session.region);
    Size bar = windowOuterSize(LongCaptureBar);
    ScreenPoint corner = barPosition(session.region, bar, workAreaAt(regionCentre()), kBarGap);
    setBounds(LongCaptureBar, corner.x, corner.y, bar.width, bar.height);
    say(L"");
    startTicking(LongCaptureBar, kFirstReadAfterMs, onFirstTick);
}

// Closing the bar any way but 完成 (取消, Esc) keeps the picture that was there.
void onBarWillBeDestroyed() {
    stopTicking(LongCaptureBar);
    showRegionFrame({});
    bringBackReplaced();
    Session ended = std::exchange(session, Session{});
    if (ended.back && !ended.endedBecause.empty()) showMessage(*ended.back, ended.endedBecause);
}

constexpr const ControlForm* kControls[] = {&长截图工具栏, &长截图预览};

constexpr HotkeyForm kHotkeys[] = {
    {.key = HotkeyKey::printScreen,
     .shift = true,
     .onPressed = onFinishPressed,
     .does = L"完成长截图"},
};

}  // namespace

constexpr ControlForm 长截图工具栏{
    .kind = ControlKind::toolbar,
    .name = L"长截图工具栏",
    .bounds = {0, 0, kBarWidth, kToolbarHeight},
    .toolbar = {.buttons = kButtons},
    .dock = Dock::top,
};

// Placed and sized by showPreview as the picture grows.
constexpr ControlForm 长截图预览{
    .kind = ControlKind::zoomedPicture,
    .name = L"长截图预览",
    .bounds = {0, kToolbarHeight + kPreviewMargin, 1, 1},
};

constexpr auto kBarTitle = texts::withProductTitle(L"长截图 - ");

constexpr WindowForm LongCaptureBar{
    .title = kBarTitle,
    .designedBounds = {0, 0, kBarWidth, kToolbarHeight + kPreviewHeight},
    .frame = FrameStyle::none,
    .minimizeBox = false,
    .maximizeBox = false,
    .escCloses = true,
    .alwaysOnTop = true,
    .controls = kControls,
    .hotkeys = kHotkeys,
    .onCreated = onBarCreated,
    .onWillBeDestroyed = onBarWillBeDestroyed,
    .mayClose = onBarMayClose,
};

void openLongCapture(const WindowForm& replaced, const Rect& region, StitchedReceiver receive) {
    if (region.empty()) {
        loadWindow(replaced);
        return;
    }
    loadWindow(LongCaptureBar, [&] {
        session = Session{};
        session.replaced = &replaced;
        session.receive = receive;
        session.region = region;
    });
}

void releaseLongCapture() {
    showRegionFrame({});
    session = Session{};
}
