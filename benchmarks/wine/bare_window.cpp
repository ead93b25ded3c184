/*
 * Builds and tears down the plain reference window that timings are measured against. An opening
 * loads the form, hands its box the picture, then drains the message queue and waits on the X
 * round trip, so the measured time covers the drawing too.
 */
#include "bare_window.h"

#include <psapi.h>

#include <vector>

#include "image/bmp_encoder.h"
#include "platform/operations.h"
#include "platform/win32/foundation/open_windows.h"
#include "timing.h"

namespace {
// The header's extern declaration lets this take the box's address before its definition below.
constexpr const ControlForm* kBareControls[] = {&kBareBox};
}  // namespace

constexpr ControlForm kBareBox{
    .kind = ControlKind::pictureBox,
    .name = L"bare",
    .bounds = {0, 0, 900, 600},
    .pictureBox = {.sunkenEdge = false},
};

constexpr WindowForm kBareWindow{
    .title = L"bare",
    .designedBounds = {0, 0, 900, 600},
    .manyInstances = true,
    .controls = kBareControls,
};

// Channels wrap at 256: pixel (300, 2) becomes {44, 2, 46}, since 300 ^ 2 is 302.
ImageBytes gradient(int width, int height) {
    std::vector<Rgb> grid(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            grid[static_cast<std::size_t>(y) * width + x] = {static_cast<std::uint8_t>(x),
                                                             static_cast<std::uint8_t>(y),
                                                             static_cast<std::uint8_t>(x ^ y)};
    return encodeBmp24(width, height, grid);
}

void pump() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
    ::GdiFlush();
}

void onScreen(XRoundTrip& roundTrip) {
    pump();
    roundTrip.wait();
}

void closeBareWindows() {
    // The form allows many instances, so the handle is looked up again until none is left.
    while (HWND bare = win32::windowHandle(kBareWindow)) {
        ::DestroyWindow(bare);
        pump();
    }
}

double openBareMs(const ImageBytes& picture, XRoundTrip& roundTrip) {
    Stopwatch watch;
    loadWindow(kBareWindow);
    setPicture(kBareBox, picture);
    onScreen(roundTrip);
    // Read before closing, so teardown is not counted.
    double ms = watch.elapsedMicroseconds() / 1000;
    closeBareWindows();
    return ms;
}

std::size_t privateBytes() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    // The size tells the call that the extended structure, with PrivateUsage, is passed.
    counters.cb = sizeof(counters);
    ::GetProcessMemoryInfo(::GetCurrentProcess(),
                           reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof(counters));
    // Wine leaves PrivateUsage at 0; its commit charge is the same count.
    return counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage;
}
