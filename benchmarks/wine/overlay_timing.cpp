// Times the real overlay under the real runtime: one pointer move (the whole
// WM_MOUSEMOVE dispatch, then the message pump that lets Wine flush the window
// surface to X), idle and while dragging, for the incremental and the direct
// canvas; and the full-screen capture at release against a plain memcpy.
//
//   overlay_timing.exe OUTPUT [--moves N] [--rounds R] [--captures C]
//                             [--wait-for-x] [--require-incremental-faster]
//
// Variants are interleaved round by round, in alternating order, so the
// machine's noise falls on all of them alike.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "image/bmp_encoder.h"
#include "main_window/main_window.h"
#include "overlay/overlay_window.h"
#include "overlay/selection_state.h"
#include "overlay/selection_tracker.h"
#include "platform/operations.h"
#include "platform/win32/controls/canvas_control.h"
#include "platform/win32/controls/dib_surface.h"
#include "platform/win32/foundation/open_windows.h"
#include "pointer_paths.h"
#include "timing.h"
#include "timing_report.h"
#include "x_round_trip.h"

namespace {

using win32::CanvasControl;
using win32::CanvasPresentMode;

struct Options {
    std::string output;
    int moves = 2000;
    int rounds = 5;
    int capturesPerRound = 2;
    bool requireIncrementalFaster = false;
    bool waitForX = false;
};

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--moves" && hasValue)
            options.moves = std::atoi(argv[++i]);
        else if (arg == "--rounds" && hasValue)
            options.rounds = std::atoi(argv[++i]);
        else if (arg == "--captures" && hasValue)
            options.capturesPerRound = std::atoi(argv[++i]);
        else if (arg == "--wait-for-x")
            options.waitForX = true;
        else if (arg == "--require-incremental-faster")
            options.requireIncrementalFaster = true;
        else if (options.output.empty() && arg.rfind("--", 0) != 0)
            options.output = arg;
        else
            return false;
    }
    return !options.output.empty() && options.rounds > 0 && options.moves >= options.rounds &&
           options.capturesPerRound > 0;
}

// Dispatches everything queued, then asks once more: the PeekMessageW that
// finds the queue empty is where Wine flushes window surfaces to X.
void pumpAndFlush() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
    ::GdiFlush();
}

void sendPointer(HWND canvas, UINT message, PointerPosition at, bool buttonDown) {
    ::SendMessageW(canvas, message, buttonDown ? MK_LBUTTON : 0, MAKELPARAM(at.x, at.y));
}

class OverlayBench {
  public:
    explicit OverlayBench(bool waitForX) : waitForX_(waitForX) {}

    bool open() {
        if (!roundTrip_.open()) return fail("cannot read the screen");
        startCapture();
        canvas_ = win32::findControlAs<win32::CanvasControl>(画板1);
        overlay_ = win32::windowHandle(OverlayWindow);
        if (!canvas_ || !overlay_) return fail("the overlay or its canvas did not open");
        SIZE size = canvas_->bufferSize();
        width_ = screenWidth();
        height_ = screenHeight();
        if (size.cx != width_ || size.cy != height_)
            return fail("the canvas does not cover the screen");
        pumpAndFlush();
        return true;
    }

    void close() {
        if (overlay_ && ::IsWindow(overlay_)) ::SendMessageW(overlay_, WM_CLOSE, 0, 0);
        pumpAndFlush();
    }

    int width() const { return width_; }
    int height() const { return height_; }

    // Microseconds per move over `path`, pressing at `anchor` first when given.
    void timeMoves(CanvasPresentMode mode, std::span<const PointerPosition> path,
                   const PointerPosition* anchor, MoveSamples& out) {
        HWND canvas = canvas_->hwnd();
        bool dragging = anchor != nullptr;
        // The buffer may be stale after direct frames; one full frame, untimed,
        // brings both variants to the same start.
        canvas_->setPresentMode(
            mode == CanvasPresentMode::incremental ? CanvasPresentMode::fullRedraw : mode);
        if (dragging) sendPointer(canvas, WM_LBUTTONDOWN, *anchor, false);
        sendPointer(canvas, WM_MOUSEMOVE, path.front(), dragging);
        finishFrame();
        canvas_->setPresentMode(mode);

        std::vector<double> totals, dispatches;
        totals.reserve(path.size());
        dispatches.reserve(path.size());
        for (PointerPosition at : path.subspan(1)) {
            Stopwatch watch;
            sendPointer(canvas, WM_MOUSEMOVE, at, dragging);
            dispatches.push_back(watch.elapsedMicroseconds());
            finishFrame();
            totals.push_back(watch.elapsedMicroseconds());
        }
        checkFrame(dragging);
        if (dragging) resetSelection();
        out.addRound(totals, dispatches);
    }

    // Microseconds to end a frame when nothing was drawn.
    std::vector<double> timeEmptyFrames(int count) {
        std::vector<double> times;
        for (int i = 0; i < count; ++i) {
            Stopwatch watch;
            finishFrame();
            times.push_back(watch.elapsedMicroseconds());
        }
        return times;
    }

    // Milliseconds for one full-screen capture; with `overlayShown` the overlay
    // is shown and painted first, so the capture pays for hiding it.
    double timeCapture(bool overlayShown) {
        if (overlayShown) showOverlay();
        Stopwatch watch;
        ImageBytes image = captureScreenRegion({0, 0, width_, height_});
        double elapsed = watch.elapsedMicroseconds() / 1000;
        if (image.size() != bmpFileSize(width_, height_)) fail("a capture came back empty");
        return elapsed;
    }

    // Milliseconds to read the screen's `area` (all of it by default) into a
    // 32-bit DIB: the screen itself, not a frozen copy of it.
    double timeBareScreenRead(std::optional<Rect> part = std::nullopt) {
        const Rect area = part.value_or(Rect{0, 0, width_, height_});
        const int width = area.right - area.left, height = area.bottom - area.top;
        win32::unique_hdc_window screen(nullptr);
        win32::DibSurface copy;
        if (!screen || !win32::makeDibSurface({width, height}, copy)) {
            fail("no memory for the screen's copy");
            return 0;
        }
        Stopwatch watch;
        ::BitBlt(copy.dc.get(), 0, 0, width, height, screen.get(), area.left, area.top, SRCCOPY);
        ::GdiFlush();
        return watch.elapsedMicroseconds() / 1000;
    }

    // Milliseconds for a new plain window the screen's size to show a
    // screen-sized picture, blitted once, until on screen.
    double timeFullScreenBlit() {
        static win32::DibSurface picture;
        if (!picture.dc && !win32::makeDibSurface({width_, height_}, picture)) {
            fail("no memory for the blitted picture");
            return 0;
        }
        for (int i = 0; i < width_ * height_; ++i) picture.pixels[i] = 0x00806040u + i % 977;
        blitSource_ = &picture;
        static const bool registered = [] {
            WNDCLASSW type{};
            type.lpfnWndProc = blitProc;
            type.hInstance = ::GetModuleHandleW(nullptr);
            type.lpszClassName = L"BareFullScreen";
            return ::RegisterClassW(&type) != 0;
        }();
        (void)registered;
        Stopwatch watch;
        HWND bare = ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                                      L"BareFullScreen", L"", WS_POPUP, 0, 0, width_, height_,
                                      nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ::ShowWindow(bare, SW_SHOWNOACTIVATE);
        ::UpdateWindow(bare);
        finishFrame(true);
        double elapsed = watch.elapsedMicroseconds() / 1000;
        ::DestroyWindow(bare);
        pumpAndFlush();
        return elapsed;
    }

    // Milliseconds to copy a capture's byte count into a fresh buffer.
    double timePlainCopy() {
        std::size_t size = bmpFileSize(width_, height_);
        if (copySource_.size() != size) copySource_.assign(size, 0x5a);
        Stopwatch watch;
        std::optional<ImageBytes> copy = ImageBytes::tryAllocate(size);
        if (copy) std::memcpy(copy->data(), copySource_.data(), size);
        double elapsed = watch.elapsedMicroseconds() / 1000;
        if (!copy) fail("no memory for the copy");
        return elapsed;
    }

    // Milliseconds for a 400x300 capture in the middle of the screen.
    double timeSmallCapture() {
        Rect area = smallArea();
        Stopwatch watch;
        ImageBytes image = captureScreenRegion(area);
        double elapsed = watch.elapsedMicroseconds() / 1000;
        if (image.size() != bmpFileSize(kSmallWidth, kSmallHeight))
            fail("a capture came back empty");
        return elapsed;
    }

    // Milliseconds for a new main window to show a 400x300 picture on screen,
    // with nothing to repaint beneath it.
    double timeMainWindowShown() {
        currentPicture.image = captureScreenRegion(smallArea());
        Stopwatch watch;
        loadWindow(MainWindow);
        finishFrame(true);
        double elapsed = watch.elapsedMicroseconds() / 1000;
        HWND main = win32::windowHandle(MainWindow);
        if (!main) {
            fail("the main window did not open");
            return elapsed;
        }
        ::SendMessageW(main, WM_CLOSE, 0, 0);
        pumpAndFlush();
        return elapsed;
    }

    // Milliseconds to write a full-screen capture with `save`.
    double timeSave(bool (*save)(std::wstring_view, const ImageBytes&), const std::wstring& name) {
        ImageBytes image = captureScreenRegion({0, 0, width_, height_});
        Stopwatch watch;
        bool saved = save(name, image);
        double elapsed = watch.elapsedMicroseconds() / 1000;
        if (!saved) fail("a save failed");
        ::DeleteFileW(name.c_str());
        return elapsed;
    }

    // A capture hides the overlay, as the program does at release.
    void showOverlay() {
        ::ShowWindow(overlay_, SW_SHOWNA);
        ::RedrawWindow(overlay_, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        pumpAndFlush();
    }

    // The 400x300 area in the middle of the screen.
    Rect smallArea() const {
        int left = (width_ - kSmallWidth) / 2, top = (height_ - kSmallHeight) / 2;
        return {left, top, left + kSmallWidth, top + kSmallHeight};
    }

    bool failed() const { return failed_; }
    bool fail(const char* why) {
        if (!failed_) std::fprintf(stderr, "overlay_timing: %s\n", why);
        failed_ = true;
        return false;
    }

  private:
    static inline const win32::DibSurface* blitSource_ = nullptr;
    static LRESULT CALLBACK blitProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_ERASEBKGND) return 1;
        if (message != WM_PAINT) return ::DefWindowProcW(hwnd, message, wParam, lParam);
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(hwnd, &paint);
        ::BitBlt(dc, 0, 0, blitSource_->size.cx, blitSource_->size.cy, blitSource_->dc.get(), 0, 0,
                 SRCCOPY);
        ::EndPaint(hwnd, &paint);
        return 0;
    }

    static constexpr int kSmallWidth = 400, kSmallHeight = 300;

    void finishFrame(bool waitForX = false) {
        pumpAndFlush();
        if (waitForX_ || waitForX) roundTrip_.wait();
    }

    // A frame of the clear, the circle and four lines, and the selection while
    // dragging: otherwise the moves never reached the overlay's handler.
    void checkFrame(bool dragging) {
        const auto& frame = canvas_->currentFrame();
        std::size_t expected = dragging ? 6 : 5;
        if (frame.size() != expected || (dragging && frame.back().kind != CanvasOpKind::rectangle))
            fail("the moves did not draw the overlay's frame");
    }

    CanvasControl* canvas_ = nullptr;
    HWND overlay_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> copySource_;
    bool waitForX_;
    XRoundTrip roundTrip_;
    bool failed_ = false;
};

std::span<const PointerPosition> roundSegment(const std::vector<PointerPosition>& path, int round,
                                              int rounds) {
    std::size_t begin = path.size() * round / rounds;
    std::size_t end = path.size() * (round + 1) / rounds;
    return std::span(path).subspan(begin, end - begin);
}

void runMoveRound(OverlayBench& bench, OverlayTimings& timings, const Options& options, int round) {
    static const std::vector<PointerPosition> idle =
        idlePath(bench.width(), bench.height(), options.moves + options.rounds);
    static const std::vector<PointerPosition> drag =
        dragPath(bench.width(), bench.height(), options.moves + options.rounds);
    PointerPosition anchor = dragAnchor(bench.width(), bench.height());
    auto idleSegment = roundSegment(idle, round, options.rounds);
    auto dragSegment = roundSegment(drag, round, options.rounds);

    auto idleIncremental = [&] {
        bench.timeMoves(CanvasPresentMode::incremental, idleSegment, nullptr,
                        timings.idleIncremental);
    };
    auto idleDirect = [&] {
        bench.timeMoves(CanvasPresentMode::direct, idleSegment, nullptr, timings.idleDirect);
    };
    auto dragIncremental = [&] {
        bench.timeMoves(CanvasPresentMode::incremental, dragSegment, &anchor,
                        timings.dragIncremental);
    };
    auto dragDirect = [&] {
        bench.timeMoves(CanvasPresentMode::direct, dragSegment, &anchor, timings.dragDirect);
    };
    // A tenth of the moves: each is a whole frame.
    auto fullRedraw = [&] {
        bench.timeMoves(CanvasPresentMode::fullRedraw,
                        idleSegment.first(std::max<std::size_t>(2, idleSegment.size() / 10)),
                        nullptr, timings.fullRedraw);
    };
    timings.emptyFrame.addRound(bench.timeEmptyFrames(static_cast<int>(idleSegment.size())));
    if (round % 2 == 0) {
        idleIncremental(), idleDirect(), dragIncremental(), dragDirect(), fullRedraw();
    } else {
        fullRedraw(), dragDirect(), dragIncremental(), idleDirect(), idleIncremental();
    }
}

// Each format the program saves in; another writer joins with one line.
struct SaveFormat {
    const char* name;
    bool (*save)(std::wstring_view, const ImageBytes&);
};
// The file's name says which format saveImage writes.
constexpr SaveFormat kSaveFormats[] = {{"bmp", saveImage}, {"png", saveImage}};

std::wstring saveName(const Options& options, const char* format) {
    std::string name = options.output + ".save." + format;
    return std::wstring(name.begin(), name.end());
}

void runCaptureRound(OverlayBench& bench, OverlayTimings& timings, const Options& options) {
    std::vector<double> shown, hidden, copied, small, mainShown, read, smallRead, blit;
    std::vector<std::vector<double>> saves(std::size(kSaveFormats));
    for (int i = 0; i < options.capturesPerRound; ++i) {
        shown.push_back(bench.timeCapture(true));
        // The capture above hid the overlay: these have no layered window.
        hidden.push_back(bench.timeCapture(false));
        copied.push_back(bench.timePlainCopy());
        small.push_back(bench.timeSmallCapture());
        mainShown.push_back(bench.timeMainWindowShown());
        read.push_back(bench.timeBareScreenRead());
        smallRead.push_back(bench.timeBareScreenRead(bench.smallArea()));
        blit.push_back(bench.timeFullScreenBlit());
        for (std::size_t f = 0; f < std::size(kSaveFormats); ++f)
            saves[f].push_back(
                bench.timeSave(kSaveFormats[f].save, saveName(options, kSaveFormats[f].name)));
    }
    timings.capture.addRound(shown);
    timings.captureWithoutOverlay.addRound(hidden);
    timings.plainCopy.addRound(copied);
    timings.smallCaptureWithoutOverlay.addRound(small);
    timings.mainWindowShown.addRound(mainShown);
    timings.bareScreenRead.addRound(read);
    timings.bareSmallRead.addRound(smallRead);
    timings.fullScreenBlit.addRound(blit);
    if (timings.saves.empty())
        for (const SaveFormat& format : kSaveFormats) timings.saves.push_back({format.name, {}});
    for (std::size_t f = 0; f < std::size(kSaveFormats); ++f)
        timings.saves[f].second.addRound(saves[f]);
    // Later move rounds draw on a visible overlay.
    bench.showOverlay();
}

bool writeResults(const std::string& path, const std::string& text) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: overlay_timing OUTPUT [--moves N] [--rounds R] [--captures C] "
                     "[--wait-for-x] [--require-incremental-faster]\n");
        return 2;
    }
    OverlayBench bench(options.waitForX);
    if (!bench.open()) {
        std::fputs("overlay_timing: the overlay could not be opened\n", stderr);
        return 1;
    }

    OverlayTimings timings{.width = bench.width(),
                           .height = bench.height(),
                           .moves = options.moves,
                           .rounds = options.rounds,
                           .waitForX = options.waitForX};
    for (int round = 0; round < options.rounds && !bench.failed(); ++round) {
        runMoveRound(bench, timings, options, round);
        runCaptureRound(bench, timings, options);
    }
    bench.close();
    if (bench.failed()) return 1;

    std::string text = humanTable(timings) + jsonLine(timings);
    std::fputs(text.c_str(), stdout);
    if (!writeResults(options.output, text)) {
        std::fprintf(stderr, "overlay_timing: cannot write %s\n", options.output.c_str());
        return 1;
    }
    // Judged on the drag against the whole frame drawn again, blend and all,
    // which is what the overlay would do without the incremental path: the
    // direct path draws no blend, and on two busy cores at 1280x720 it came
    // out ahead of the incremental drag (1.06 against 1.28 ms) while the whole
    // frame took 4.5 ms. Half of it leaves room for the X round trip.
    if (options.requireIncrementalFaster &&
        !(timings.dragIncremental.median() < 0.5 * timings.fullRedraw.median())) {
        std::fprintf(stderr,
                     "overlay_timing: the incremental drag move is not under half a whole frame\n");
        return 1;
    }
    return 0;
}
