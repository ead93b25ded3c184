// Times the editor under the real runtime, on synthetic captures:
//
//   editor_timing.exe OUTPUT [--moves N] [--rounds R]
//
// - opening: openEditor until its first frame is on screen, against a bare
//   window showing the same picture as the editor shows it (as large as the
//   editor, the picture where the editor's view has it, reduced by the same
//   stretch), at 1920x1080 and 3840x2160, interleaved round by round;
// - a pen-drag move at 100 % on a 3840x2160 capture (the WM_MOUSEMOVE dispatch,
//   the pump and an X round trip), against a redraw of the whole view;
// - flattening a 3840x2160 capture with 200 marks at once; the wait of a
//   result for its flattened picture after 200 marks added one by one, and
//   where the program keeps its flattening up to date, that update per mark;
// - the process's private bytes added by an editor on a 3840x2160 capture
//   after 1,000 undoable steps;
// - a key typed into a text box on a 3840x2160 capture, to its glyph on screen;
// - a drag move of a 1920x1080 mosaic, its blocks computed again and shown;
// - applying a crop of a 3840x2160 capture with 200 marks, to the cut picture
//   on screen.
// Writes one JSON line.

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bare_window.h"
#include "editor/editor_tools.h"
#include "editor/editor_window.h"
#include "platform/operations.h"
#include "platform/win32/controls/mark_view.h"
#include "platform/win32/foundation/open_windows.h"
#include "timing.h"
#include "tooltip_tools.h"

namespace {

XRoundTrip roundTrip;

void onScreen() {
    onScreen(roundTrip);
}

HWND childOfClass(HWND parent, const wchar_t* name) {
    return ::FindWindowExW(parent, nullptr, name, nullptr);
}

HWND editorWindow() {
    return win32::windowHandle(EditorWindow);
}

void closeAll() {
    while (HWND editor = editorWindow()) {
        ::DestroyWindow(editor);
        pump();
    }
    closeBareWindows();
}

double openEditorMs(const Picture& picture) {
    Stopwatch watch;
    openEditor(WindowId{}, picture, nullptr);
    onScreen();
    double ms = watch.elapsedMicroseconds() / 1000;
    closeAll();
    return ms;
}

void sendPointer(HWND view, UINT message, int x, int y) {
    ::SendMessageW(view, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
}

// Presses the toolbar's button with this tooltip. The toolbar makes its
// tooltips when the pointer first comes over it, here at its corner.
void pressToolButton(HWND toolbar, std::wstring_view tooltip) {
    ::SendMessageW(toolbar, WM_MOUSEMOVE, 0, MAKELPARAM(0, 0));
    for (const TooltipTool& button : tooltipToolsOf(toolbar)) {
        if (button.text != tooltip) continue;
        const int x = (button.rect.left + button.rect.right) / 2;
        const int y = (button.rect.top + button.rect.bottom) / 2;
        ::SendMessageW(toolbar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        ::SendMessageW(toolbar, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        return;
    }
    std::fprintf(stderr, "editor_timing: no toolbar button %ls\n", std::wstring(tooltip).c_str());
    std::exit(1);
}

void pressToolButton(HWND toolbar, EditorTool tool) {
    pressToolButton(toolbar, toolRow(tool).tooltip);
}

// A window the editor's size with the program's zoomed picture where the
// editor's view shows the picture, as large: what the editor puts on screen
// first, without its toolbar, buffer and marks. Like the editor's view it has
// its picture before it is first shown.
struct FittedBare {
    ControlForm box;
    const ControlForm* controls[1] = {&box};
    WindowForm window;
};

const FittedBare* bareOpening = nullptr;
const ImageBytes* bareOpeningPicture = nullptr;

void onFittedBareCreated() {
    setPicture(bareOpening->box, *bareOpeningPicture);
}

std::unique_ptr<FittedBare> fittedBareLike(const Picture& picture) {
    openEditor(WindowId{}, picture, nullptr);
    onScreen();
    HWND editor = editorWindow();
    HWND view = childOfClass(editor, L"HuyouxingMarkView");
    RECT outer{};
    ::GetWindowRect(editor, &outer);
    win32::MarkView* control = win32::findControlAs<win32::MarkView>(编辑视图);
    SIZE size = control->pictureSize();
    POINT corners[2] = {
        control->clientPointOf({0, 0}),
        control->clientPointOf({static_cast<float>(size.cx), static_cast<float>(size.cy)})};
    ::MapWindowPoints(view, editor, corners, 2);
    closeAll();
    auto bare = std::make_unique<FittedBare>();
    bare->box = {.kind = ControlKind::zoomedPicture,
                 .name = L"fitted",
                 .bounds = {corners[0].x, corners[0].y, corners[1].x - corners[0].x,
                            corners[1].y - corners[0].y}};
    bare->window = {.title = L"fitted",
                    .designedBounds = {0, 0, outer.right - outer.left, outer.bottom - outer.top},
                    .manyInstances = true,
                    .controls = bare->controls,
                    .onCreated = onFittedBareCreated};
    return bare;
}

double openFittedBareMs(const FittedBare& bare, const ImageBytes& picture) {
    bareOpening = &bare;
    bareOpeningPicture = &picture;
    Stopwatch watch;
    loadWindow(bare.window);
    onScreen();
    double ms = watch.elapsedMicroseconds() / 1000;
    while (HWND window = win32::windowHandle(bare.window)) {
        ::DestroyWindow(window);
        pump();
    }
    return ms;
}

struct DragTimes {
    std::vector<double> moves;
    std::vector<double> fullRedraws;
};

DragTimes penDrag(const Picture& picture, int moves) {
    DragTimes times;
    openEditor(WindowId{}, picture, nullptr);
    onScreen();
    zoomView(编辑视图, ViewZoom::actualSize);
    onScreen();
    HWND editor = editorWindow();
    HWND view = childOfClass(editor, L"HuyouxingMarkView");
    HWND toolbar = childOfClass(editor, L"HuyouxingToolbar");
    pressToolButton(toolbar, EditorTool::pen);
    sendPointer(view, WM_LBUTTONDOWN, 100, 100);
    for (int i = 1; i <= moves; ++i) {
        int x = 100 + (i * 3) % 600;
        int y = 100 + 40 * ((i * 3) / 600) % 300 + (i % 7);
        Stopwatch watch;
        sendPointer(view, WM_MOUSEMOVE, x, y);
        onScreen();
        times.moves.push_back(watch.elapsedMicroseconds());
    }
    sendPointer(view, WM_LBUTTONUP, 700, 400);
    onScreen();
    for (int i = 0; i < 20; ++i) {
        Stopwatch watch;
        zoomView(编辑视图, ViewZoom::actualSize);
        onScreen();
        times.fullRedraws.push_back(watch.elapsedMicroseconds());
    }
    closeAll();
    return times;
}

std::vector<MarkRef> twoHundredMarks() {
    std::vector<MarkRef> marks;
    for (int i = 0; i < 200; ++i) {
        float x = static_cast<float>((i * 97) % 3400), y = static_cast<float>((i * 53) % 1900);
        MarkShape shape;
        switch (i % 6) {
            case 0:
                shape = RectangleMark{{x, y}, {x + 300, y + 200}};
                break;
            case 1:
                shape = EllipseMark{{x, y}, {x + 300, y + 200}};
                break;
            case 2:
                shape = LineMark{{x, y}, {x + 300, y + 200}};
                break;
            case 3:
                shape = ArrowMark{{x, y}, {x + 300, y + 200}};
                break;
            default: {
                std::vector<MarkPoint> points;
                for (int k = 0; k < 200; ++k)
                    points.push_back({x + k * 2.0f, y + 40 * std::sin(k / 10.0f)});
                if (i % 6 == 4)
                    shape = PenMark{points};
                else
                    shape = HighlighterMark{points};
            }
        }
        marks.push_back(std::make_shared<const Mark>(Mark{.shape = shape, .width = 2 + i % 3 * 3}));
    }
    return marks;
}

struct KeptFlattening {
    std::vector<double> updates;  // one per mark added, ms
    double resultMs = 0;          // a result's wait for its flattened picture
};

// The 200 marks added one after another, each followed by what the editor does
// at a change; then what a result (完成, 复制, 保存, 钉) waits for until it has
// its own copy of the flattened picture. Where the program keeps its
// flattening up to date, that update after each change and the copy; where it
// does not, the flattening at the result and the copy.
KeptFlattening resultAfterMarks(const ImageBytes& picture) {
    KeptFlattening times;
    const std::vector<MarkRef> marks = twoHundredMarks();
    std::vector<double> results;
#ifdef HAVE_KEPT_FLATTENING
    ImageBytes kept = flattenMarks(picture, {});
    std::vector<MarkRef> before, after;
    for (const MarkRef& mark : marks) {
        after.push_back(mark);
        Stopwatch watch;
        if (!reflattenMarks(kept, picture, before, after)) return {};
        times.updates.push_back(watch.elapsedMicroseconds() / 1000);
        before = after;
    }
    // Timings of an update that drew something else would say nothing.
    const ImageBytes fresh = flattenMarks(picture, marks);
    if (fresh.size() != kept.size() ||
        !std::equal(fresh.bytes().begin(), fresh.bytes().end(), kept.bytes().begin()))
        return {};
    for (int i = 0; i < 5; ++i) {
        Stopwatch watch;
        std::optional<ImageBytes> copy = kept.tryCopy();
        results.push_back(watch.elapsedMicroseconds() / 1000);
        if (!copy) return {};
    }
#else
    for (int i = 0; i < 5; ++i) {
        Stopwatch watch;
        ImageBytes flat = flattenMarks(picture, marks);
        std::optional<ImageBytes> copy = flat.tryCopy();
        results.push_back(watch.elapsedMicroseconds() / 1000);
        if (flat.empty() || !copy) return {};
    }
#endif
    times.resultMs = median(results);
    return times;
}

double flattenMs(const ImageBytes& picture) {
    std::vector<MarkRef> marks = twoHundredMarks();
    std::vector<double> samples;
    for (int i = 0; i < 5; ++i) {
        Stopwatch watch;
        ImageBytes flat = flattenMarks(picture, marks);
        samples.push_back(watch.elapsedMicroseconds() / 1000);
        if (flat.empty()) return -1;
    }
    return median(samples);
}

// Each step a rectangle drawn with the pointer; the editor stays open.
double editorBytesAfterSteps(const Picture& picture, int steps) {
    std::size_t before = privateBytes();
    openEditor(WindowId{}, picture, nullptr);
    onScreen();
    HWND editor = editorWindow();
    HWND view = childOfClass(editor, L"HuyouxingMarkView");
    pressToolButton(childOfClass(editor, L"HuyouxingToolbar"), EditorTool::rectangle);
    for (int i = 0; i < steps; ++i) {
        int x = 20 + (i % 20) * 40, y = 20 + (i / 20 % 12) * 40;
        sendPointer(view, WM_LBUTTONDOWN, x, y);
        sendPointer(view, WM_MOUSEMOVE, x + 15, y + 10);
        sendPointer(view, WM_LBUTTONUP, x + 30, y + 20);
        pump();
    }
    double added = static_cast<double>(privateBytes()) - static_cast<double>(before);
    return added;
}

HWND openAtActualSize(const Picture& picture) {
    openEditor(WindowId{}, picture, nullptr);
    onScreen();
    zoomView(编辑视图, ViewZoom::actualSize);
    onScreen();
    return editorWindow();
}

// Each key: WM_KEYDOWN, WM_CHAR and WM_KEYUP as the keyboard sends them.
std::vector<double> keysTyped(const Picture& picture, int keys) {
    std::vector<double> times;
    HWND editor = openAtActualSize(picture);
    HWND view = childOfClass(editor, L"HuyouxingMarkView");
    pressToolButton(childOfClass(editor, L"HuyouxingToolbar"), EditorTool::text);
    sendPointer(view, WM_LBUTTONDOWN, 100, 100);
    sendPointer(view, WM_LBUTTONUP, 100, 100);
    onScreen();
    HWND edit = ::GetFocus();
    for (int i = 0; i < keys; ++i) {
        const wchar_t letter = static_cast<wchar_t>(i % 40 == 39 ? VK_RETURN : L'a' + i % 26);
        const WPARAM virtualKey = letter == VK_RETURN ? VK_RETURN : ::VkKeyScanW(letter) & 0xFF;
        Stopwatch watch;
        ::SendMessageW(edit, WM_KEYDOWN, virtualKey, 1);
        ::SendMessageW(edit, WM_CHAR, letter == VK_RETURN ? L'\r' : letter, 1);
        ::SendMessageW(edit, WM_KEYUP, virtualKey, 0xC0000001);
        onScreen();
        times.push_back(watch.elapsedMicroseconds());
    }
    // Timings of keys that went nowhere would say nothing.
    if (::GetWindowTextLengthW(edit) < keys) times.clear();
    closeAll();
    return times;
}

std::vector<double> mosaicMoves(const Picture& picture, int moves) {
    std::vector<double> times;
    HWND editor = openAtActualSize(picture);
    HWND view = childOfClass(editor, L"HuyouxingMarkView");
    HWND toolbar = childOfClass(editor, L"HuyouxingToolbar");
    pressToolButton(toolbar, EditorTool::mosaic);
    sendPointer(view, WM_LBUTTONDOWN, 10, 10);
    sendPointer(view, WM_MOUSEMOVE, 1000, 600);
    sendPointer(view, WM_LBUTTONUP, 1930, 1090);
    onScreen();
    pressToolButton(toolbar, EditorTool::select);
    sendPointer(view, WM_LBUTTONDOWN, 300, 300);
    for (int i = 1; i <= moves; ++i) {
        Stopwatch watch;
        sendPointer(view, WM_MOUSEMOVE, 300 + i % 40, 300 + (i / 40) % 20);
        onScreen();
        times.push_back(watch.elapsedMicroseconds());
    }
    sendPointer(view, WM_LBUTTONUP, 300, 300);
    onScreen();
    closeAll();
    return times;
}

// The view's client point showing image pixel x, y at its zoom now.
POINT onView(float x, float y) {
    return win32::findControlAs<win32::MarkView>(编辑视图)->clientPointOf({x, y});
}

void dragOnView(HWND view, POINT from, POINT to, int steps) {
    sendPointer(view, WM_LBUTTONDOWN, from.x, from.y);
    for (int i = 1; i <= steps; ++i)
        sendPointer(view, WM_MOUSEMOVE, from.x + (to.x - from.x) * i / steps,
                    from.y + (to.y - from.y) * i / (steps + 1) + (i % 3));
    sendPointer(view, WM_LBUTTONUP, to.x, to.y);
}

// Applying a crop (完成 runs what Enter does while a crop rectangle shows) of
// a capture holding 200 marks drawn with the pointer, until the cut picture is
// on screen at the zoom that fits it; the crop is undone between samples.
std::vector<double> cropApplies(const Picture& picture, int samples) {
    std::vector<double> times;
    openEditor(WindowId{}, picture, nullptr);
    onScreen();
    HWND editor = editorWindow();
    HWND view = childOfClass(editor, L"HuyouxingMarkView");
    HWND toolbar = childOfClass(editor, L"HuyouxingToolbar");
    // Every tool that makes marks, in turn.
    std::vector<const EditorToolRow*> tools;
    for (const EditorToolRow& row : kEditorTools)
        if (row.shapeOfDrag) tools.push_back(&row);
    // Each in another cell of a 10 x 10 grid than the one before, which stays
    // selected, so that its press draws rather than takes that one.
    for (std::size_t i = 0; i < 200; ++i) {
        const EditorToolRow& tool = *tools[i % tools.size()];
        pressToolButton(toolbar, tool.id);
        const float x = static_cast<float>(i % 10 * 380 + 20),
                    y = static_cast<float>(i / 10 % 10 * 210 + 20);
        dragOnView(view, onView(x, y), onView(x + 300, y + 150),
                   tool.use == ToolUse::stroke ? 40 : 2);
    }
    pump();
    pressToolButton(toolbar, EditorTool::crop);
    for (int i = 0; i < samples; ++i) {
        dragOnView(view, onView(100, 100), onView(3700, 2000), 4);
        onScreen();
        Stopwatch watch;
        pressToolButton(toolbar, L"完成 (Enter)");
        onScreen();
        times.push_back(watch.elapsedMicroseconds() / 1000);
        // Timings of a crop that was not made would say nothing.
        if (win32::findControlAs<win32::MarkView>(编辑视图)->pictureSize().cx >= 3840) return {};
        pressToolButton(toolbar, L"撤销 (Ctrl+Z)");
        onScreen();
    }
    closeAll();
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: editor_timing OUTPUT [--moves N] [--rounds R]\n");
        return 2;
    }
    int moves = 400, rounds = 5;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--moves") moves = std::atoi(argv[i + 1]);
        if (std::string(argv[i]) == "--rounds") rounds = std::atoi(argv[i + 1]);
    }
    if (!roundTrip.open() || !drawingAvailable()) {
        std::fprintf(stderr, "editor_timing: no screen or no GDI+\n");
        return 1;
    }
    Picture hd{gradient(1920, 1080)};
    Picture uhd{gradient(3840, 2160)};
    std::vector<double> editorHd, bareHd, editorUhd, bareUhd;
    openBareMs(hd.image, roundTrip);  // warms the classes and GDI+ up
    openEditorMs(hd);
    std::unique_ptr<FittedBare> bareLikeHd = fittedBareLike(hd);
    std::unique_ptr<FittedBare> bareLikeUhd = fittedBareLike(uhd);
    openFittedBareMs(*bareLikeHd, hd.image);
    for (int round = 0; round < rounds; ++round) {
        bool editorFirst = round % 2 == 0;
        if (editorFirst) editorHd.push_back(openEditorMs(hd));
        bareHd.push_back(openFittedBareMs(*bareLikeHd, hd.image));
        if (!editorFirst) editorHd.push_back(openEditorMs(hd));
        if (editorFirst) editorUhd.push_back(openEditorMs(uhd));
        bareUhd.push_back(openFittedBareMs(*bareLikeUhd, uhd.image));
        if (!editorFirst) editorUhd.push_back(openEditorMs(uhd));
    }
    DragTimes drag = penDrag(uhd, moves);
    double flatten = flattenMs(uhd.image);
    KeptFlattening kept = resultAfterMarks(uhd.image);
    double added = editorBytesAfterSteps(uhd, 1000);
    closeAll();
    std::vector<double> typed = keysTyped(uhd, std::min(moves, 200));
    std::vector<double> mosaic = mosaicMoves(uhd, std::min(moves, 200));
    if (kept.resultMs <= 0) {
        std::fprintf(stderr, "editor_timing: the result after 200 marks failed\n");
        return 1;
    }
    std::vector<double> crops = cropApplies(uhd, std::max(rounds, 3));
    if (crops.empty()) {
        std::fprintf(stderr, "editor_timing: the crop was not applied\n");
        return 1;
    }
    if (typed.empty()) {
        std::fprintf(stderr, "editor_timing: the keys did not reach the text box\n");
        return 1;
    }

    FILE* out = std::fopen(argv[1], "w");
    if (!out) return 1;
    std::fprintf(out,
                 "{\"open_editor_1080_ms\":%.2f,\"open_bare_1080_ms\":%.2f,"
                 "\"open_editor_2160_ms\":%.2f,\"open_bare_2160_ms\":%.2f,"
                 "\"pen_move_us\":%.0f,\"full_view_redraw_us\":%.0f,\"flatten_200_ms\":%.2f,"
                 "\"editor_bytes_after_1000_steps\":%.0f,\"capture_bytes\":%zu,"
                 "\"text_key_us\":%.0f,\"mosaic_move_us\":%.0f,\"crop_200_ms\":%.2f,"
                 "\"moves\":%d,\"rounds\":%d",
                 median(editorHd), median(bareHd), median(editorUhd), median(bareUhd),
                 median(drag.moves), median(drag.fullRedraws), flatten, added, uhd.image.size(),
                 median(typed), median(mosaic), median(crops), moves, rounds);
    std::fprintf(out, ",\"result_after_200_ms\":%.2f", kept.resultMs);
    if (!kept.updates.empty())
        std::fprintf(out, ",\"kept_update_ms\":%.3f,\"kept_update_max_ms\":%.3f",
                     median(kept.updates),
                     *std::max_element(kept.updates.begin(), kept.updates.end()));
    std::fprintf(out, "}\n");
    std::fclose(out);
    std::printf("editor_timing: done\n");
    return 0;
}
