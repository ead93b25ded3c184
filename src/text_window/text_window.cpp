/*
 * Turns the text in a picture into an editable window of its own. extractText starts a
 * recognition, whose callback either opens a text window on the lines found or has say tell the
 * user why there are none. The window's two buttons work on the box's current text: one copies it,
 * the other rewrites it as a single line.
 */
#include "text_window/text_window.h"

#include "platform/recognized_text.h"
#include "texts/program_texts.h"
#include "texts/title.h"

namespace {

void onCopyAll() {
    copyText(TextWindow, boxText(文字框));
}

// The box's own text, as the user may have changed it.
void onJoinLines() {
    showTextSelected(文字框, oneLine(boxText(文字框)));
}

constexpr ToolButtonForm kButtons[] = {
    {.text = L"复制全部", .tooltip = L"复制全部文字", .onPressed = onCopyAll},
    {.text = L"合并为一行", .tooltip = L"把各行合并为一行", .onPressed = onJoinLines},
};

// Both forms are defined further down; the header's extern declarations let their addresses be
// taken here.
constexpr const ControlForm* kControls[] = {&文字工具栏, &文字框};
constexpr auto kTitle = texts::withProductTitle(L"提取的文字 - ");

void say(WindowId owner, const RecognizedText& text) {
    // A specific lack is tested before the general failure, so the user gets the more precise
    // reason.
    if (text.lack == RecognitionLack::noRecognizer) return showMessage(owner, texts::kNoRecognizer);
    if (text.lack == RecognitionLack::noLanguage)
        return showMessage(owner, texts::kNoRecognitionLanguage);
    if (text.failed) return showMessage(owner, texts::kRecognitionFailed);
    showMessage(owner, texts::kNoTextFound);
}

}  // namespace

constexpr ControlForm 文字工具栏{
    .kind = ControlKind::toolbar,
    .name = L"文字工具栏",
    .bounds = {0, 0, 480, 30},
    .toolbar = {.buttons = kButtons},
    .dock = Dock::top,
};

constexpr ControlForm 文字框{
    .kind = ControlKind::textBox,
    .name = L"文字框",
    .bounds = {0, 30, 480, 300},
    .dock = Dock::fill,
};

constexpr WindowForm TextWindow{
    .title = kTitle,
    .designedBounds = {0, 0, 480, 360},
    .frame = FrameStyle::resizable,
    .escCloses = true,
    .manyInstances = true,
    .controls = kControls,
};

void openTextWindow(WindowId opener, const std::vector<std::wstring>& lines) {
    loadWindow(TextWindow, [&] {
        showTextSelected(文字框, textOfLines(lines));
        const Rect area = displayAreaOf(opener);
        const Size outer = windowOuterSize(TextWindow);
        // Half the spare space goes on each side: a display from 1920 to 3840 and a window 500
        // wide give 1920 + 1420 / 2 = 2630.
        setBounds(TextWindow, area.left + (area.right - area.left - outer.width) / 2,
                  area.top + (area.bottom - area.top - outer.height) / 2, outer.width,
                  outer.height);
    });
}

bool extractText(WindowId from, const ImageBytes& image, std::function<void()> finished) {
    if (recognizingFor(from)) return false;
    return recognizeTextFor(from, image,
                            [from, finished = std::move(finished)](RecognizedText text) {
                                // Runs before either outcome is shown; calling an empty
                                // std::function, the default, would throw.
                                if (finished) finished();
                                if (text.lines.empty())
                                    say(from, text);
                                else
                                    openTextWindow(from, text.lines);
                            });
}
