// Times our PNG encode of a full-screen capture under Wine:
//
//   png_timing.exe DESKTOP_BMP CAPTURE_BMP CAPTURE_PNG OUTPUT [--rounds N]
//
// Shows DESKTOP_BMP one to one in a window over the whole screen, captures the
// screen as the program does, writes the capture's BMP (for the comparison on
// the same pixels) and its PNG, and writes the encode's median time as JSON.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/bmp_reader.h"
#include "platform/operations.h"
#include "platform/win32/foundation/unique_handles.h"
#include "platform/win32/transfer/png_encoder.h"
#include "timing.h"

namespace {

// An unopenable file gives an empty vector, just as an empty file does, so main learns of either
// only from what readBmp24 makes of the bytes.
std::vector<std::uint8_t> readAll(const char* path) {
    std::vector<std::uint8_t> bytes;
    if (FILE* file = std::fopen(path, "rb")) {
        std::uint8_t buffer[1 << 16];
        std::size_t read;
        // The last read is usually short, so only the count it returned is appended. Zero ends the
        // loop at the end of the file and on a read error alike.
        while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + read);
        std::fclose(file);
    }
    return bytes;
}

bool writeAll(const char* path, std::span<const std::uint8_t> bytes) {
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that it runs even after a short write. Its result counts because
    // buffered bytes may reach the disk only then.
    return std::fclose(file) == 0 && written;
}

// Borrowed from captureShown's caller, so the view and the file bytes behind it must outlive the
// window.
const Bmp24View* shown = nullptr;

LRESULT CALLBACK showProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT && shown) {
        win32::unique_paint paint(window);
        BITMAPINFO info{};
        // A positive height tells GDI that the rows run bottom up, which is why the pointer handed
        // over below is bottomRow.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), shown->width, shown->height, 1, 24, BI_RGB};
        ::SetDIBitsToDevice(paint.dc(), 0, 0, shown->width, shown->height, 0, 0, 0, shown->height,
                            shown->bottomRow, &info, DIB_RGB_COLORS);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// Empties the message queue, then sleeps briefly so that the wait doesn't spin. The deadline is
// checked only between such turns, so the wait can run a little over.
void pumpFor(DWORD milliseconds) {
    ULONGLONG end = ::GetTickCount64() + milliseconds;
    while (::GetTickCount64() < end) {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
        ::Sleep(5);
    }
}

// The desktop image on screen, captured back as the program would.
ImageBytes captureShown(const Bmp24View& desktop) {
    // Set before the window exists, since showProc already receives messages during creation and
    // paints only once this is set.
    shown = &desktop;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = showProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"PngTimingDesktop";
    ::RegisterClassW(&windowClass);
    // A popup has no frame, so at 0, 0 its client pixels coincide with screen pixels and the
    // region captured below is exactly the picture. Topmost keeps ordinary windows from covering
    // it.
    HWND window = ::CreateWindowExW(WS_EX_TOPMOST, windowClass.lpszClassName, L"", WS_POPUP, 0, 0,
                                    desktop.width, desktop.height, nullptr, nullptr,
                                    windowClass.hInstance, nullptr);
    if (!window) return {};
    ::ShowWindow(window, SW_SHOW);
    ::UpdateWindow(window);
    // UpdateWindow has painted by now, but the display may show it later; the capture must not
    // read the screen before that.
    pumpFor(500);
    ImageBytes captured = captureScreenRegion({0, 0, desktop.width, desktop.height});
    ::DestroyWindow(window);
    return captured;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: png_timing DESKTOP_BMP CAPTURE_BMP CAPTURE_PNG OUTPUT\n");
        return 2;
    }
    int rounds = 15;
    // Read only directly after the four paths. atoi gives 0 for text that is no number, which
    // becomes 1 here: min_element at the end needs at least one sample.
    if (argc >= 7 && std::string(argv[5]) == "--rounds") rounds = std::max(1, std::atoi(argv[6]));

    std::vector<std::uint8_t> desktopFile = readAll(argv[1]);
    auto desktop = readBmp24(desktopFile);
    if (!desktop) {
        std::fprintf(stderr, "png_timing: %s is not a 24-bit BMP\n", argv[1]);
        return 1;
    }
    ImageBytes captured = captureShown(*desktop);
    auto view = readBmp24(captured.bytes());
    if (!view || !writeAll(argv[2], captured.bytes())) {
        std::fprintf(stderr, "png_timing: the capture failed\n");
        return 1;
    }

    // Opened once, outside the loop, so that its setup isn't timed, and held until main returns.
    win32::unique_com_apartment apartment;
    std::vector<double> samples;
    win32::PngResult png;
    for (int round = 0; round < rounds; ++round) {
        Stopwatch watch;
        png = win32::encodePng24(*view);
        // Taken before the error check, so the sample covers the encode and the assignment of its
        // result, in milliseconds.
        samples.push_back(watch.elapsedMicroseconds() / 1000.0);
        if (FAILED(png.error)) {
            std::fprintf(stderr, "png_timing: encode failed with 0x%08lx\n", png.error);
            return 1;
        }
    }
    // Each round overwrites the result, so this is the last round's PNG.
    if (!writeAll(argv[3], png.bytes)) return 1;
    FILE* out = std::fopen(argv[4], "w");
    if (!out) return 1;
    std::fprintf(out,
                 "{\"width\":%d,\"height\":%d,\"rounds\":%d,\"encode_ms\":%.2f,"
                 "\"fastest_ms\":%.2f,\"png_bytes\":%zu}\n",
                 view->width, view->height, rounds, median(samples),
                 *std::min_element(samples.begin(), samples.end()), png.bytes.size());
    std::fclose(out);
    std::printf("png_timing: done\n");
    return 0;
}
