// Times pins under the real runtime, on synthetic captures:
//
//   pin_timing.exe OUTPUT [--moves N] [--rounds R]
//
// - opening: pinPicture until the pin is on screen, against a bare window
//   showing the same picture where the pin shows it, at 1920x1080 and
//   3840x2160, interleaved round by round;
// - a drag move of a 1920x1080 pin (the move its handler makes, the pump and
//   an X round trip);
// - a wheel zoom step of a 1920x1080 pin, in and out in turn (the wheel's
//   message, its dispatch, the pump and an X round trip), against the bare
//   window made the same sizes at the same places;
// - the private bytes a pin of a 3840x2160 picture adds.
// The bare window is one plain window drawing the picture straight from the
// BMP's bytes (StretchDIBits, sharp squares when enlarged): it keeps no copy
// and has no child. Writes one JSON line.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bare_window.h"
#include "image/bmp_reader.h"
#include "pin/pin_window.h"
#include "platform/operations.h"
#include "platform/win32/foundation/open_windows.h"
#include "timing.h"

namespace {

XRoundTrip roundTrip;

HWND pinWindow() {
    return win32::windowHandle(PinWindow);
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

// The bare window: the picture drawn from the file's own rows over the
// whole client, as large as the window is.
const ImageBytes* barePicture = nullptr;

LRESULT CALLBACK bareProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1;
    if (message != WM_PAINT) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(hwnd, &paint);
    std::optional<Bmp24View> view = readBmp24(barePicture->bytes());
    RECT client{};
    ::GetClientRect(hwnd, &client);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), view->width, view->height, 1, 24, BI_RGB};
    ::SetStretchBltMode(dc, COLORONCOLOR);
    ::StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, view->width, view->height,
                    view->bottomRow, &info, DIB_RGB_COLORS, SRCCOPY);
    ::EndPaint(hwnd, &paint);
    return 0;
}

HWND openBareAt(const ImageBytes& picture, const RECT& r) {
    static const bool registered = [] {
        WNDCLASSW type{};
        type.lpfnWndProc = bareProc;
        type.hInstance = ::GetModuleHandleW(nullptr);
        type.lpszClassName = L"BarePin";
        return ::RegisterClassW(&type) != 0;
    }();
    (void)registered;
    barePicture = &picture;
    HWND bare = ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"BarePin",
                                  L"", WS_POPUP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                  nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::ShowWindow(bare, SW_SHOWNOACTIVATE);
    ::UpdateWindow(bare);
    return bare;
}

void closeBare(HWND bare) {
    ::DestroyWindow(bare);
    pump();
}

// Where a pin of `picture` opens.
RECT pinRectOf(const Picture& picture) {
    pinPicture(picture, {}, {});
    pump();
    RECT r{};
    ::GetWindowRect(pinWindow(), &r);
    closePins();
    return r;
}

double openBarePinMs(const Picture& picture, const RECT& r) {
    Stopwatch watch;
    HWND bare = openBareAt(picture.image, r);
    onScreen(roundTrip);
    double ms = watch.elapsedMicroseconds() / 1000;
    closeBare(bare);
    return ms;
}

double pinBytes(const Picture& picture) {
    closePins();
    std::size_t before = privateBytes();
    pinPicture(picture, {}, {});
    onScreen(roundTrip);
    double added = static_cast<double>(privateBytes()) - static_cast<double>(before);
    closePins();
    return added;
}

double openPinMs(const Picture& picture) {
    Stopwatch watch;
    pinPicture(picture, {}, {});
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
    pinPicture(picture, {}, {});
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

struct WheelTimes {
    std::vector<double> pin;
    std::vector<double> bare;
};

// Rounds of steps in and out, the pin's then the bare window's made the same
// sizes at the same places, in turn.
WheelTimes wheelSteps(const Picture& picture, int steps, int rounds) {
    WheelTimes times;
    std::vector<RECT> places;
    for (int round = 0; round < rounds; ++round) {
        pinPicture(picture, {}, {});
        onScreen(roundTrip);
        HWND view = pinView();
        RECT start{};
        ::GetWindowRect(pinWindow(), &start);
        // One place on the screen, as a pointer held still while the wheel turns;
        // in and out again then bring the pin back where it was.
        POINT point{300, 200};
        ::ClientToScreen(view, &point);
        places.clear();
        for (int i = 0; i < steps / rounds; ++i) {
            short delta = i % 2 ? -WHEEL_DELTA : WHEEL_DELTA;
            Stopwatch watch;
            ::SendMessageW(view, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(point.x, point.y));
            onScreen(roundTrip);
            times.pin.push_back(watch.elapsedMicroseconds());
            RECT now{};
            ::GetWindowRect(pinWindow(), &now);
            places.push_back(now);
        }
        closePins();
        HWND bare = openBareAt(picture.image, start);
        onScreen(roundTrip);
        for (const RECT& r : places) {
            Stopwatch watch;
            ::SetWindowPos(bare, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
            onScreen(roundTrip);
            times.bare.push_back(watch.elapsedMicroseconds());
        }
        closeBare(bare);
    }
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
    const RECT hdPlace = pinRectOf(hd), uhdPlace = pinRectOf(uhd);
    openBarePinMs(hd, hdPlace);  // warms the classes up
    openPinMs(hd);
    for (int round = 0; round < rounds; ++round) {
        bool pinFirst = round % 2 == 0;
        if (pinFirst) pinHd.push_back(openPinMs(hd));
        bareHd.push_back(openBarePinMs(hd, hdPlace));
        if (!pinFirst) pinHd.push_back(openPinMs(hd));
        if (pinFirst) pinUhd.push_back(openPinMs(uhd));
        bareUhd.push_back(openBarePinMs(uhd, uhdPlace));
        if (!pinFirst) pinUhd.push_back(openPinMs(uhd));
    }
    std::vector<double> drag = dragMoves(hd, moves);
    WheelTimes wheel = wheelSteps(hd, moves / 4, rounds);
    double bytes = pinBytes(uhd);

    FILE* out = std::fopen(argv[1], "w");
    if (!out) return 1;
    std::fprintf(out,
                 "{\"open_pin_1080_ms\":%.2f,\"open_bare_1080_ms\":%.2f,"
                 "\"open_pin_2160_ms\":%.2f,\"open_bare_2160_ms\":%.2f,"
                 "\"drag_move_us\":%.0f,\"wheel_step_us\":%.0f,\"wheel_bare_us\":%.0f,"
                 "\"pin_bytes_2160\":%.0f,\"picture_bytes_2160\":%zu,"
                 "\"moves\":%d,\"steps\":%d,\"rounds\":%d}\n",
                 median(pinHd), median(bareHd), median(pinUhd), median(bareUhd), median(drag),
                 median(wheel.pin), median(wheel.bare), bytes, uhd.image.size(), moves,
                 static_cast<int>(wheel.pin.size()), rounds);
    std::fclose(out);
    std::printf("pin_timing: done\n");
    return 0;
}
