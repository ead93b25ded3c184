// A page for the long capture scenarios: a window showing a known document
// taller than itself between a fixed header and footer, with a scroll bar
// whose thumb moves, scrolled by the wheel a fixed number of rows a notch,
// at once or eased over a while as browsers do.
//
//   scroll_page.exe OUTFILE DOCUMENT instant|eased ROWS [--late N] [--timestamps LOG]
//
// --late N: the Nth wheel notch is answered a second late, the page busy
// meanwhile, as a page on busy cores may be. --timestamps LOG: each wheel
// notch received ("page-wheel") and the first frame drawn at the notch's
// row ("page-last-frame": the ease's tail rounds to it before the ease's time is
// over), a line of LOG as the program's
// benchmark build writes its own: microseconds of the performance counter,
// then the name.
// Once its window is up it writes DOCUMENT, the picture a perfect long
// capture of its client area gives (header, every row of the document, footer;
// the scroll bar's columns beside the document in the track's colour), as raw
// top-down RGB, then OUTFILE: its process id, its window, the sizes. Its title
// is "scroll page N", N the first document row shown once the page is still.

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "answer_file.h"

namespace {

constexpr int kWidth = 400;
constexpr int kBarWidth = 16;
constexpr int kDocumentWidth = kWidth - kBarWidth;
constexpr int kHeader = 40;
constexpr int kFooter = 30;
constexpr int kViewport = 260;
constexpr int kHeight = kHeader + kViewport + kFooter;
constexpr int kRowsPerNotch = 40;
constexpr int kEaseMs = 300;
constexpr std::uint32_t kTrack = 0xC8C8C8;
constexpr std::uint32_t kThumb = 0x505A64;

int documentRows = 1200;
bool eased = false;
int shown = 0;  // the first document row in view
int target = 0;
int easeFrom = 0;
DWORD easeStart = 0;
int lateNotch = 0;  // none
constexpr DWORD kLateMs = 1000;
int notchesReceived = 0;
FILE* timestamps = nullptr;

void timestamp(const char* point) {
    if (!timestamps) return;
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    std::fprintf(timestamps, "%.1f %s\n",
                 1e6 * static_cast<double>(now.QuadPart) / frequency.QuadPart, point);
    std::fflush(timestamps);
}

std::uint32_t rgb(unsigned r, unsigned g, unsigned b) {
    return (r & 255) << 16 | (g & 255) << 8 | (b & 255);
}

// Every row differs from every other, and within itself.
std::uint32_t documentPixel(int x, int y) {
    std::uint32_t mixed = static_cast<std::uint32_t>(y) * 2654435761u;
    return rgb(x * 3 + y * 7, y * 131 + (x >> 3) * 17, (mixed >> 13) ^ static_cast<unsigned>(x));
}

std::uint32_t headerPixel(int x, int y) {
    return rgb(30 + (x / 20) * 9, 60 + y * 3, 200 - ((x + y) & 31));
}

std::uint32_t footerPixel(int x, int y) {
    return rgb(220 - y * 2, 40 + (x / 10) * 5, 90 + ((x ^ y) & 63));
}

int maxShown() {
    return std::max(0, documentRows - kViewport);
}

int thumbHeight() {
    return std::max(20, kViewport * kViewport / documentRows);
}

int thumbTop() {
    return maxShown() ? shown * (kViewport - thumbHeight()) / maxShown() : 0;
}

std::vector<std::uint32_t> clientPixels() {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint32_t& p = pixels[static_cast<std::size_t>(y) * kWidth + x];
            if (y < kHeader) {
                p = headerPixel(x, y);
            } else if (y >= kHeader + kViewport) {
                p = footerPixel(x, y - kHeader - kViewport);
            } else if (x >= kDocumentWidth) {
                int inBar = y - kHeader;
                p = inBar >= thumbTop() && inBar < thumbTop() + thumbHeight() ? kThumb : kTrack;
            } else {
                p = documentPixel(x, shown + y - kHeader);
            }
        }
    return pixels;
}

void paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    std::vector<std::uint32_t> pixels = clientPixels();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, kWidth, kHeight, 0, 0, 0, kHeight, pixels.data(), &info,
                      DIB_RGB_COLORS);
    EndPaint(window, &ps);
}

void show(HWND window, int row) {
    const int before = shown;
    shown = std::clamp(row, 0, maxShown());
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    if (shown != before && shown == target) {
        GdiFlush();
        timestamp("page-last-frame");
    }
}

void settle(HWND window) {
    std::wstring title = L"scroll page " + std::to_wstring(shown);
    SetWindowTextW(window, title.c_str());
}

void onWheel(HWND window, int delta) {
    timestamp("page-wheel");
    if (++notchesReceived == lateNotch) Sleep(kLateMs);
    int notches = -delta / WHEEL_DELTA;
    target = std::clamp(target + notches * kRowsPerNotch, 0, maxShown());
    if (!eased) {
        show(window, target);
        settle(window);
        return;
    }
    easeFrom = shown;
    easeStart = GetTickCount();
    SetTimer(window, 1, 10, nullptr);
}

// Ease-out: fast at first, slow into place, as smooth scrolling looks.
void onEaseTick(HWND window) {
    double t = std::min(1.0, (GetTickCount() - easeStart) / static_cast<double>(kEaseMs));
    double progress = 1.0 - std::pow(1.0 - t, 3.0);
    show(window, easeFrom + static_cast<int>(std::lround((target - easeFrom) * progress)));
    if (t >= 1.0) {
        KillTimer(window, 1);
        settle(window);
    }
}

LRESULT CALLBACK pageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            paint(window);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_MOUSEWHEEL:
            onWheel(window, GET_WHEEL_DELTA_WPARAM(wParam));
            return 0;
        case WM_TIMER:
            onEaseTick(window);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool writeDocument(const wchar_t* path) {
    const int rows = kHeader + documentRows + kFooter;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(kWidth) * rows * 3);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint32_t p = y < kHeader ? headerPixel(x, y)
                              : y >= kHeader + documentRows
                                  ? footerPixel(x, y - kHeader - documentRows)
                              : x >= kDocumentWidth ? kTrack
                                                    : documentPixel(x, y - kHeader);
            bytes += static_cast<char>(p >> 16);
            bytes += static_cast<char>(p >> 8);
            bytes += static_cast<char>(p);
        }
    return writeOut(path, bytes);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 5) return 2;
    eased = std::wstring(argv[3]) == L"eased";
    documentRows = std::max(kViewport, _wtoi(argv[4]));
    for (int i = 5; i + 1 < argc; i += 2) {
        if (std::wcscmp(argv[i], L"--late") == 0) lateNotch = _wtoi(argv[i + 1]);
        if (std::wcscmp(argv[i], L"--timestamps") == 0) timestamps = _wfopen(argv[i + 1], L"ab");
    }
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = pageProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = L"ScrollPage";
    if (!RegisterClassW(&windowClass)) return 3;
    RECT outer{0, 0, kWidth, kHeight};
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    AdjustWindowRect(&outer, style, FALSE);
    HWND window = CreateWindowExW(0, L"ScrollPage", L"scroll page 0", style, 120, 60,
                                  outer.right - outer.left, outer.bottom - outer.top, nullptr,
                                  nullptr, windowClass.hInstance, nullptr);
    if (!window) return 3;
    SetForegroundWindow(window);
    UpdateWindow(window);
    if (!writeDocument(argv[2])) return 4;
    char answer[256];
    std::snprintf(answer, sizeof answer,
                  "{\"pid\":%lu,\"hwnd\":%lld,\"width\":%d,\"header\":%d,\"footer\":%d,"
                  "\"viewport\":%d,\"rows\":%d,\"bar\":%d,\"notch\":%d}",
                  GetCurrentProcessId(), static_cast<long long>(reinterpret_cast<LONG_PTR>(window)),
                  kWidth, kHeader, kFooter, kViewport, documentRows, kBarWidth, kRowsPerNotch);
    if (!writeOut(argv[1], answer)) return 4;

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
