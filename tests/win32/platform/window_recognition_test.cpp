// A window's text recognition: the answer comes as an event of the window that
// asked, with the busy pointer over it meanwhile; a window closed first never
// hears it, and what the engine still sends is released.

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "image/bmp_encoder.h"
#include "platform/operations.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/recognition/text_recognition.h"
#include "stand_in_engine.h"

namespace {

// The first test has two windows of this one form open at once, which `manyInstances` allows. They
// are therefore told apart by the WindowId that `loadWindow` returns, never by the form.
constexpr WindowForm kAsking{
    .title = L"asking", .designedBounds = {0, 0, 240, 160}, .manyInstances = true};

// One delivered answer. `during` is `eventWindow()` read while the callback runs, so it shows
// which window the answer came to as an event.
struct Heard {
    WindowId during;
    RecognizedText text;
};
// Global because the `until` predicates are plain function pointers, so their lambdas cannot
// capture a local. SetUp empties it before each test.
std::vector<Heard> heard;

// Runs until `until` holds or the time is up, waiting at most 10 ms between passes. The signed
// difference keeps the deadline right when the tick count wraps: with end 0x10 and now 0xFFFFFFF0
// it is 0x20, so 32 ms remain.
void pumpFor(int milliseconds, bool (*until)() = nullptr) {
    const DWORD end = ::GetTickCount() + milliseconds;
    while (static_cast<LONG>(end - ::GetTickCount()) > 0 && !(until && until())) {
        MSG message{};
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
        win32::releaseFinishedWindows();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// Null once the window is closed.
HWND hwndOf(WindowId id) {
    win32::OpenWindow* window = win32::findWindow(id);
    return window ? window->hwnd() : nullptr;
}

// The pointer the window sets over its client area.
HCURSOR pointerSetBy(WindowId id) {
    ::SetCursor(nullptr);
    ::SendMessageW(hwndOf(id), WM_SETCURSOR, reinterpret_cast<WPARAM>(hwndOf(id)),
                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // The pointer was cleared first, so what is read here was set in answer to WM_SETCURSOR and is
    // not left over from an earlier call.
    return ::GetCursor();
}

ImageBytes whitePicture() {
    return encodeBmp24(40, 20, std::vector<Rgb>(40 * 20, Rgb{255, 255, 255}));
}

// The result says only whether recognition was started; the text arrives later through the
// callback, while `pumpFor` dispatches messages.
bool recognize(WindowId id) {
    return recognizeTextFor(id, whitePicture(), [](RecognizedText text) {
        heard.push_back({eventWindow(), text});
    });
}

class WindowRecognition : public testing::Test {
  protected:
    void SetUp() override {
        heard.clear();
        ASSERT_TRUE(stand_in::registerStandIn(true));
    }
    void TearDown() override {
        while (!win32::runtime().openWindows.empty())
            win32::runtime().openWindows.back()->destroyNow(false);
        win32::releaseFinishedWindows();
        stand_in::registerStandIn(false);
    }
};

TEST_F(WindowRecognition, AnswersAsAnEventOfItsWindowWithTheBusyPointerMeanwhile) {
    stand_in::useScript("delay 300\nanswer\nline 2 10 你 好 ， world\n", L"window_ocr_1.txt");
    const WindowId other = loadWindow(kAsking);
    const WindowId asking = loadWindow(kAsking);
    ASSERT_TRUE(recognize(asking));

    EXPECT_TRUE(recognizingFor(asking));
    // Same form, other window: being busy belongs to the window that asked.
    EXPECT_FALSE(recognizingFor(other));
    EXPECT_EQ(pointerSetBy(asking), ::LoadCursorW(nullptr, IDC_APPSTARTING));
    EXPECT_NE(pointerSetBy(other), ::LoadCursorW(nullptr, IDC_APPSTARTING));

    pumpFor(5000, [] { return !heard.empty(); });
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].during, asking);
    // The script separates the pieces with spaces; the joined line has none around the Chinese
    // characters or the full-width comma.
    EXPECT_EQ(heard[0].text.lines, std::vector<std::wstring>{L"你好，world"});
    EXPECT_EQ(heard[0].text.lack, RecognitionLack::none);
    EXPECT_FALSE(recognizingFor(asking));
    EXPECT_NE(pointerSetBy(asking), ::LoadCursorW(nullptr, IDC_APPSTARTING));
}

TEST_F(WindowRecognition, AWindowClosedFirstNeverHearsAndItsRecognitionIsReleased) {
    stand_in::useScript("delay 1500\nanswer\nline 2 10 late\n", L"window_ocr_2.txt");
    // Static, so that the captureless lambda below can name it.
    static WindowId asking;
    asking = loadWindow(kAsking);
    ASSERT_TRUE(recognize(asking));
    // Without this, the zero checked after the close could also mean that nothing had ever
    // started.
    ASSERT_EQ(win32::recognitionsUnderWay(), 1u);

    destroyWindow(asking);
    pumpFor(1000, [] { return !win32::windowIsOpen(asking); });
    ASSERT_FALSE(win32::windowIsOpen(asking));
    // Released as the window went, long before the engine answers.
    EXPECT_EQ(win32::recognitionsUnderWay(), 0u);
    // The engine's late answer comes and goes unheard.
    pumpFor(2000);
    EXPECT_TRUE(heard.empty());
}

TEST_F(WindowRecognition, SaysWhatIsMissingWhenThereIsNoRecognizer) {
    struct Case {
        const char* name;
        bool registered;
        const char* script;
        RecognitionLack lack;
    };
    const Case cases[] = {
        {"no class registered (Wine, Windows 8.1)", false, "", RecognitionLack::noRecognizer},
        {"no language with OCR", true, "languages\nprofile\n", RecognitionLack::noLanguage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        // Replaces the registration SetUp made; the first case needs it gone.
        stand_in::registerStandIn(c.registered);
        stand_in::useScript(c.script, L"window_ocr_3.txt");
        const WindowId asking = loadWindow(kAsking);
        // A missing recognizer or language is no reason to refuse: the call still returns true,
        // and the lack is told in the answer.
        ASSERT_TRUE(recognize(asking));
        pumpFor(5000, [] { return !heard.empty(); });
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].during, asking);
        EXPECT_EQ(heard[0].text.lack, c.lack);
        EXPECT_TRUE(heard[0].text.lines.empty());
        // A lack is reported apart from a failure, so `failed` stays false.
        EXPECT_FALSE(heard[0].text.failed);
    }
}

TEST_F(WindowRecognition, StartsNothingForAWindowThatIsNotOpen) {
    EXPECT_FALSE(recognize(WindowId{12345}));
    EXPECT_EQ(win32::recognitionsUnderWay(), 0u);
}

}  // namespace
