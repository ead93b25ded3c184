// Times pins under the real runtime, on synthetic captures:
//
//   pin_timing.exe OUTPUT [--moves N] [--rounds R]
//
// - opening: pinPicture until the pin is on screen, against a bare window
//   with a picture box showing the same picture, at 1920x1080 and 3840x2160,
//   interleaved round by round;
// - a drag move of a 1920x1080 pin (the move its handler makes, the pump and
//   an X round trip);
// - a wheel zoom step of a 1920x1080 pin, in and out in turn (the wheel's
//   message, its dispatch, the pump and an X round trip).
// Writes one JSON line.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bare_window.h"
#include "pin/pin_window.h"
#include "platform/operations.h"
#include "timing.h"

namespace {

XRoundTrip roundTrip;

HWND pinWindow() {
    return static_cast<HWND>(windowHandle(PinWindow).value);
}

HWND pinView() {
    return ::FindWindowExW(pinWindow(), nullptr, L"HuyouxingZoomedPicture", nullptr);
}

void closePins() {
    while (HWND pin = pinWindow()) {
        ::DestroyWindow(pin);
        pump();
    }
    closeBareWindows();
}

double openPinMs(const Picture& picture) {
    Stopwatch watch;
    pinPicture(picture, {});
    onScreen(roundTrip);
    double ms = watch.elapsedMicroseconds() / 1000;
    closePins();
    return ms;
}

// A drag's step is the move its handler makes: the pin's window moved by the
// pointer's step, then the pump and an X round trip. The pointer's own input is
// left out. Under Wine a pointer over a window that has just moved is placed
// from the window's new place and the X server's old one, so a pin following
// the pointer moved by SendInput jumps back and forth by its last step.
std::vector<double> dragMoves(const Picture& picture, int moves) {
    std::vector<double> times;
    pinPicture(picture, {});
    onScreen(roundTrip);
    Bounds b = windowBounds(PinWindow);
    for (int i = 1; i <= moves; ++i) {
        // Back and forth, so that the pin stays where it was on average.
        int dx = (i / 50) % 2 ? -4 : 4;
        b.left += dx;
        b.top += dx / 2;
        Stopwatch watch;
        setBounds(PinWindow, b.left, b.top, b.width, b.height);
        onScreen(roundTrip);
        times.push_back(watch.elapsedMicroseconds());
    }
    closePins();
    return times;
}

std::vector<double> wheelSteps(const Picture& picture, int steps) {
    std::vector<double> times;
    pinPicture(picture, {});
    onScreen(roundTrip);
    HWND view = pinView();
    // One place on the screen, as a pointer held still while the wheel turns;
    // in and out again then bring the pin back where it was.
    POINT point{300, 200};
    ::ClientToScreen(view, &point);
    for (int i = 0; i < steps; ++i) {
        short delta = i % 2 ? -WHEEL_DELTA : WHEEL_DELTA;
        Stopwatch watch;
        ::SendMessageW(view, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(point.x, point.y));
        onScreen(roundTrip);
        times.push_back(watch.elapsedMicroseconds());
    }
    closePins();
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: pin_timing OUTPUT [--moves N] [--rounds R]\n");
        return 2;
    }
    int moves = 400, rounds = 5;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--moves") moves = std::atoi(argv[i + 1]);
        if (std::string(argv[i]) == "--rounds") rounds = std::atoi(argv[i + 1]);
    }
    if (!roundTrip.open()) {
        std::fprintf(stderr, "pin_timing: no screen\n");
        return 1;
    }
    Picture hd{gradient(1920, 1080)};
    Picture uhd{gradient(3840, 2160)};
    std::vector<double> pinHd, bareHd, pinUhd, bareUhd;
    openBareMs(hd.image, roundTrip);  // warms the classes up
    openPinMs(hd);
    for (int round = 0; round < rounds; ++round) {
        bool pinFirst = round % 2 == 0;
        if (pinFirst) pinHd.push_back(openPinMs(hd));
        bareHd.push_back(openBareMs(hd.image, roundTrip));
        if (!pinFirst) pinHd.push_back(openPinMs(hd));
        if (pinFirst) pinUhd.push_back(openPinMs(uhd));
        bareUhd.push_back(openBareMs(uhd.image, roundTrip));
        if (!pinFirst) pinUhd.push_back(openPinMs(uhd));
    }
    std::vector<double> drag = dragMoves(hd, moves);
    std::vector<double> wheel = wheelSteps(hd, moves / 4);

    FILE* out = std::fopen(argv[1], "w");
    if (!out) return 1;
    std::fprintf(out,
                 "{\"open_pin_1080_ms\":%.2f,\"open_bare_1080_ms\":%.2f,"
                 "\"open_pin_2160_ms\":%.2f,\"open_bare_2160_ms\":%.2f,"
                 "\"drag_move_us\":%.0f,\"wheel_step_us\":%.0f,\"moves\":%d,\"steps\":%d,"
                 "\"rounds\":%d}\n",
                 median(pinHd), median(bareHd), median(pinUhd), median(bareUhd), median(drag),
                 median(wheel), moves, moves / 4, rounds);
    std::fclose(out);
    std::printf("pin_timing: done\n");
    return 0;
}
