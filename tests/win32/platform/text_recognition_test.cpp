// Text recognition against the stand-in engine, registered for this test as
// Windows registers its own classes, and against no engine at all, as Wine
// and Windows 7 and 8.1 have.

#include "platform/win32/recognition/text_recognition.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "image/bmp_encoder.h"
#include "platform/win32/foundation/system_functions.h"
#include "stand_in_engine.h"

namespace {

using win32::RecognitionOutcome;
using win32::RecognizerLack;

// GoogleTest's fatal assertions need a function returning void, and a failure here leaves only
// this helper: the test that called it goes on.
void registerStandIn(bool on) {
    ASSERT_TRUE(stand_in::registerStandIn(on));
}

std::wstring folderOfTest() {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    // GetTempPathW ends its path with a backslash, so the folder's name follows directly.
    std::wstring folder = std::wstring(temp) + L"text_recognition_test";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    // A folder left from an earlier run makes CreateDirectoryW fail, which is ignored: the
    // existing one serves as well.
    return folder;
}

// Converts to UTF-8 in two calls, the first only measuring. The length -1 makes both count the
// terminating null, so L"ab" measures 3 bytes and the last is dropped afterwards; an empty text
// measures 1 and comes out empty.
std::string narrow(const std::wstring& text) {
    std::string out(
        ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), int(out.size()), nullptr,
                          nullptr);
    out.pop_back();
    return out;
}

class TextRecognition : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = folderOfTest();
        // Old files go first, so that a test can't take an earlier test's log or picture for its
        // own. With script.txt gone, a test that never calls script() starts with a path that
        // names no file.
        for (const wchar_t* name : {L"\\script.txt", L"\\log.txt", L"\\received-0.bgra"})
            ::DeleteFileW((folder_ + name).c_str());
        registerStandIn(true);
        ::SetEnvironmentVariableW(L"HUYOUXING_OCR_SCRIPT", (folder_ + L"\\script.txt").c_str());
    }
    // Runs after a failed assertion too, so a function hidden in one test doesn't stay hidden for
    // the next.
    void TearDown() override {
        registerStandIn(false);
        win32::showSystemFunctions();
    }

    // Orders for the stand-in, with its log and its record kept here.
    void script(const std::string& orders) {
        // A new name each time, so that the stand-in reads it again at once.
        const std::wstring path = folder_ + L"\\script-" + std::to_wstring(++scripts_) + L".txt";
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the environment names it.
        std::ofstream(narrow(path)) << "log " << narrow(folder_) << "\\log.txt\n"
                                    << "record " << narrow(folder_) << "\n"
                                    << orders;
        ::SetEnvironmentVariableW(L"HUYOUXING_OCR_SCRIPT", path.c_str());
    }

    std::string log() const {
        std::ifstream file(narrow(folder_ + L"\\log.txt"));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // What the stand-in was given the `n`th time: width, height, rows.
    std::vector<std::uint8_t> received(int n, std::int32_t& width, std::int32_t& height) const {
        std::ifstream file(narrow(folder_ + L"\\received-" + std::to_wstring(n) + L".bgra"),
                           std::ios::binary);
        // Zeroed first, so a record that was never written gives 0 x 0 and no pixels instead of
        // stale sizes.
        width = height = 0;
        file.read(reinterpret_cast<char*>(&width), 4);
        file.read(reinterpret_cast<char*>(&height), 4);
        std::vector<std::uint8_t> pixels(4 * std::size_t(std::max(width, 0)) * std::max(height, 0));
        file.read(reinterpret_cast<char*>(pixels.data()), std::streamsize(pixels.size()));
        return pixels;
    }

    // Recognizes and runs the loop until the outcome is there, 10 s at most.
    std::optional<RecognitionOutcome> recognize(const ImageBytes& picture) {
        // Stays empty if the time runs out. Callers therefore assert first that there is an
        // outcome at all, which says nothing of success: a failed recognition also gives one.
        std::optional<RecognitionOutcome> outcome;
        win32::recognizeText(picture.bytes(),
                             [&](RecognitionOutcome&& given) { outcome = std::move(given); });
        const DWORD end = ::GetTickCount() + 10000;
        // The signed difference stays right when the tick count wraps: with an end of 0x10 and a
        // present count of 0xFFFFFFF0 it is 32 ms, still positive.
        while (!outcome && static_cast<LONG>(end - ::GetTickCount()) > 0) {
            MSG message;
            while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        return outcome;
    }

    std::wstring folder_;
    int scripts_ = 0;
};

// Plain white is enough where the expected result comes from the script's orders and not from the
// pixels.
ImageBytes whitePicture(std::int32_t width, std::int32_t height) {
    return encodeBmp24(width, height,
                       std::vector<Rgb>(std::size_t(width) * height, Rgb{255, 255, 255}));
}

TEST_F(TextRecognition, SaysThereIsNoRecognizerWhereTheSystemHasNone) {
    struct Case {
        const char* name;
        bool registered;
        const char* hidden;
    };
    const Case cases[] = {
        {"no class registered (Wine, Windows 8.1)", false, nullptr},
        {"no runtime functions (Windows 7)", true, "RoGetActivationFactory"},
        {"no runtime at all", true, "RoInitialize"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        registerStandIn(c.registered);
        // Undoes the hiding of the case before, so that each case lacks one thing only.
        win32::showSystemFunctions();
        if (c.hidden) win32::hideSystemFunction(c.hidden);
        const auto outcome = recognize(whitePicture(100, 80));
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->lack, RecognizerLack::noRecognizer);
        // A missing recognizer is told through the lack alone; the error stays clear.
        EXPECT_EQ(outcome->error, S_OK);
        EXPECT_TRUE(outcome->lines.empty());
    }
}

TEST_F(TextRecognition, TakesTheProfilesLanguageThenChineseThenAnyInstalled) {
    struct Case {
        const char* orders;
        const char* asked;  // what the stand-in was asked, in order
        RecognizerLack lack;
    };
    // In the second case Chinese wins although en-US is listed before it; in the third, with no
    // Chinese installed, the first listed language is taken. With nothing installed only the
    // profile is tried.
    const Case cases[] = {
        {"languages en-US zh-Hans-CN\nprofile en-US\n", "create from profile\n",
         RecognizerLack::none},
        {"languages en-US zh-Hans-CN\nprofile\n",
         "create from profile\ncreate from language zh-Hans-CN\n", RecognizerLack::none},
        {"languages en-US fr-FR\nprofile de-DE\n",
         "create from profile\ncreate from language en-US\n", RecognizerLack::none},
        {"languages\nprofile\n", "create from profile\n", RecognizerLack::noLanguage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orders);
        ::DeleteFileW((folder_ + L"\\log.txt").c_str());
        script(c.orders);
        const auto outcome = recognize(whitePicture(100, 80));
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->lack, c.lack);
        std::string asked;
        // The log holds other entries too; only the attempts to create an engine are compared, in
        // their order.
        std::istringstream lines(log());
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with("create")) asked += line + "\n";
        EXPECT_EQ(asked, c.asked);
    }
}

TEST_F(TextRecognition, JoinsTheWordsOfEachLineAsWritten) {
    script(
        "answer\n"
        "line 10 20 截 图 软 件\n"
        "line 40 20 Hello world\n"
        "line 70 20 版本 1.0 ， 共 3 个\n"
        "line 100 20 Windows 10 或 更高\n");
    const auto outcome = recognize(whitePicture(300, 200));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->lack, RecognizerLack::none);
    EXPECT_EQ(outcome->error, S_OK);
    // A space stays only between two words that are both free of Chinese characters and full-width
    // punctuation, as in "Windows 10"; before 或 it goes.
    const std::vector<std::wstring> expected = {L"截图软件", L"Hello world", L"版本1.0，共3个",
                                                L"Windows 10或更高"};
    EXPECT_EQ(outcome->lines, expected);
}

TEST_F(TextRecognition, GivesTheEngineThePictureDoubledThroughThePlanesLayout) {
    // Four quarters of four colours, 120 x 80, into planes that start 64
    // bytes in with rows 32 bytes wider than the pixels.
    const Rgb quarter[] = {{200, 10, 10}, {10, 200, 10}, {10, 10, 200}, {90, 90, 90}};
    std::vector<Rgb> grid;
    // Row half times two plus column half picks the colour: x = 70, y = 10 gives index 1, the
    // green quarter.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) grid.push_back(quarter[(y >= 40) * 2 + (x >= 60)]);
    script("layout 64 32\n");
    const auto outcome = recognize(encodeBmp24(120, 80, grid));
    ASSERT_TRUE(outcome);
    ASSERT_EQ(outcome->error, S_OK);
    std::int32_t width = 0, height = 0;
    const auto pixels = received(0, width, height);
    ASSERT_EQ(width, 240);
    ASSERT_EQ(height, 160);
    // The inner points keep 20 pixels from the seams at x = 120 and y = 80, so blending right at
    // an edge would not disturb the comparison.
    for (int y : {0, 60, 100, 159})
        for (int x : {0, 100, 140, 239}) {
            const std::uint8_t* p = &pixels[4 * (std::size_t(y) * width + x)];
            const Rgb& expected = quarter[(y >= 80) * 2 + (x >= 120)];
            // The bytes lie blue, green, red, alpha. The extra parentheses keep the macro from
            // splitting its arguments at the commas in the braces.
            EXPECT_EQ((Rgb{p[2], p[1], p[0]}), expected) << x << ", " << y;
            EXPECT_EQ(p[3], 255) << x << ", " << y;
        }
}

TEST_F(TextRecognition, ReadsATallPictureInBandsAndGivesEveryLineOnce) {
    // Bars 12 rows high every 40 rows; each bar's red says which it is.
    const std::int32_t width = 100, height = 1200;
    std::vector<Rgb> grid(std::size_t(width) * height, Rgb{255, 255, 255});
    std::vector<std::wstring> expected;
    // Tops run 7, 47 and so on to 1167, which makes 30 bars, numbered 0 to 29.
    for (int bar = 0, top = 7; top + 12 <= height; ++bar, top += 40) {
        for (int y = top; y < top + 12; ++y)
            for (int x = 5; x < 95; ++x)
                grid[std::size_t(y) * width + x] = {std::uint8_t(bar), 0, 0};
        expected.push_back(L"bar " + std::to_wstring(bar));
    }
    script("max 400\nbars\n");
    const auto outcome = recognize(encodeBmp24(width, height, grid));
    ASSERT_TRUE(outcome);
    ASSERT_EQ(outcome->error, S_OK);
    // Comparing the whole list catches a bar lost between two bands as well as one given twice.
    EXPECT_EQ(outcome->lines, expected);
    // More than one band, and none over the limit.
    std::istringstream lines(log());
    int bands = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("recognize ")) {
            ++bands;
            // Doubling makes the 100 columns 200, and the limit of 400 rows leaves 200 source rows
            // to a band. 1200 rows thus need at least six bands.
            EXPECT_EQ(line, "recognize 200x400");
        }
    EXPECT_GT(bands, 3);
}

TEST_F(TextRecognition, AnswersInEveryWayTheEngineCompletes) {
    struct Case {
        const char* orders;
        HRESULT error;
    };
    const Case cases[] = {
        {"inline\nanswer\nline 10 20 即时\n", S_OK},
        {"delay 300\nanswer\nline 10 20 稍后\n", S_OK},
        {"fail result 80004005\n", E_FAIL},
        {"inline\nfail result 8007000E\n", E_OUTOFMEMORY},
        {"fail recognize 80070057\n", E_INVALIDARG},
        {"fail create 80004005\n", E_FAIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orders);
        script(c.orders);
        const auto outcome = recognize(whitePicture(100, 80));
        // Failures must arrive through the callback too, whichever step they come from.
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->error, c.error);
        if (c.error == S_OK) EXPECT_EQ(outcome->lines.size(), 1u);
        // The count must be back at zero on every route, failed ones included.
        EXPECT_EQ(win32::recognitionsUnderWay(), 0u);
    }
}

TEST_F(TextRecognition, ACancelledRecognitionNeverAnswersAndIsReleased) {
    script("delay 200\nanswer\nline 10 20 太迟\n");
    bool answered = false;
    const std::uint64_t job = win32::recognizeText(whitePicture(100, 80).bytes(),
                                                   [&](RecognitionOutcome&&) { answered = true; });
    win32::cancelRecognition(job);
    // Checked before the loop runs: the cancel itself takes the job off the count, without waiting
    // for the engine.
    EXPECT_EQ(win32::recognitionsUnderWay(), 0u);
    // The engine's answer comes after the cancel and finds nothing.
    const DWORD end = ::GetTickCount() + 600;
    // Runs its full 600 ms, well past the scripted delay of 200, because only waiting can show
    // that no answer comes.
    while (static_cast<LONG>(end - ::GetTickCount()) > 0) {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
        ::Sleep(10);
    }
    EXPECT_FALSE(answered);
    // Shows that the recognition did reach the engine; otherwise the silence above would prove
    // nothing.
    EXPECT_NE(log().find("completed handler set"), std::string::npos);
}

}  // namespace
