// Times 提取文字 under the real runtime against the stand-in recognizer
// answering at once, so that what is measured is ours: the band's scaling and
// copy into the system's bitmap, the answer's way back through the message
// loop, the joining of the words and the text window's opening.
//
//   text_timing.exe OUTPUT [--rounds R]
//
// From Ctrl+Shift+C on the main window holding a 1920x1080 capture to the
// text window 提取的文字 on screen with its lines; beside it, round by round,
// a bare window opened on the same picture until it is on screen. Writes one
// JSON line.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bare_window.h"
#include "main_window/current_picture.h"
#include "main_window/main_window.h"
#include "overlay/selection_state.h"
#include "platform/operations.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/windowing/top_level_window.h"
#include "stand_in_engine.h"
#include "text_window/text_window.h"
#include "timing.h"

namespace {

XRoundTrip roundTrip;

void pressCtrlShiftC(HWND in) {
    BYTE keyboard[256]{};
    ::GetKeyboardState(keyboard);
    keyboard[VK_CONTROL] = keyboard[VK_SHIFT] = 0x80;
    ::SetKeyboardState(keyboard);
    MSG message{in, WM_KEYDOWN, 'C', 1};
    win32::takenByWindowKeys(message);
    keyboard[VK_CONTROL] = keyboard[VK_SHIFT] = 0;
    ::SetKeyboardState(keyboard);
}

HWND shownTextWindow() {
    HWND text = win32::windowHandle(TextWindow);
    return text && ::IsWindowVisible(text) ? text : nullptr;
}

double commandToTextWindow(HWND main) {
    Stopwatch watch;
    pressCtrlShiftC(main);
    while (!shownTextWindow()) {
        pump();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
    onScreen(roundTrip);
    const double took = watch.elapsedMicroseconds() / 1000;
    ::DestroyWindow(shownTextWindow());
    pump();
    return took;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: text_timing.exe OUTPUT [--rounds R]\n");
        return 2;
    }
    int rounds = 15;
    for (int i = 2; i + 1 < argc; ++i)
        if (std::wcscmp(argv[i], L"--rounds") == 0) rounds = std::max(1, _wtoi(argv[++i]));
    if (!stand_in::registerStandIn(true)) {
        std::fprintf(stderr, "text_timing: the stand-in could not be registered\n");
        return 1;
    }
    stand_in::useScript("inline\nanswer\nline 10 20 基 准 文 字\nline 40 20 benchmark line\n",
                        L"text_timing_script.txt");
    initSelectionState();
    const ImageBytes picture = gradient(1920, 1080);
    currentPicture = Picture{picture.tryCopy().value()};
    WindowId main = loadWindow(MainWindow);
    pump();
    HWND mainWindow = win32::windowHandle(MainWindow);
    std::vector<double> ours, bare;
    commandToTextWindow(mainWindow);  // the runtime's first activation, not counted
    for (int round = 0; round < rounds; ++round) {
        ours.push_back(commandToTextWindow(mainWindow));
        bare.push_back(openBareMs(picture, roundTrip));
    }
    stand_in::registerStandIn(false);
    (void)main;
    FILE* out = _wfopen(argv[1], L"w");
    if (!out) return 1;
    std::fprintf(
        out,
        "{\"picture\": \"1920x1080\", \"rounds\": %d, \"command_to_text_window_ms\": %.2f, "
        "\"bare_window_ms\": %.2f, \"min_ms\": %.2f, \"max_ms\": %.2f}\n",
        rounds, median(ours), median(bare), *std::min_element(ours.begin(), ours.end()),
        *std::max_element(ours.begin(), ours.end()));
    std::fclose(out);
    return 0;
}
