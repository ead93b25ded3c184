// The text entry with real key input: what commits, what cancels, what an
// input method keeps while it composes (the composition messages are sent,
// since Wine has no Chinese input method), the clipboard, the font, and text
// drawn afterwards where the entry showed it.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "import_redirect.h"
#include "input_method_fake.h"
#include "platform/operations.h"
#include "platform/win32/controls/text_entry_control.h"
#include "platform/win32/drawing/text_ink.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/windowing/top_level_window.h"
#include "program_loop.h"
#include "screen_pixels.h"

namespace {

std::vector<std::wstring> committed;
int cancelled = 0;
int keyCommandsRun = 0;
int typingCommandsRun = 0;

void onCommitted(std::wstring_view text) {
    committed.emplace_back(text);
}
void onCancelled() {
    ++cancelled;
}
void onKeyT() {
    ++keyCommandsRun;
}
void onCtrlEquals() {
    ++typingCommandsRun;
}

constexpr ControlForm kEntry{.kind = ControlKind::textEntry,
                             .name = L"entry",
                             .textEntry = {.onCommitted = onCommitted, .onCancelled = onCancelled}};
constexpr const ControlForm* kControls[] = {&kEntry};
constexpr KeyCommandForm kKeys[] = {
    {.key = L'T', .onPressed = onKeyT},
    {.key = L'Y', .keys = 1, .onPressed = onKeyT},
    {.key = kKeyEquals, .keys = 1, .onPressed = onCtrlEquals, .whileTyping = true}};
constexpr WindowForm kForm{.title = L"text entry",
                           .designedBounds = {0, 0, 480, 320},
                           .escCloses = true,
                           .background = Rgb{255, 255, 255},
                           .controls = kControls,
                           .keyCommands = kKeys};

constexpr Rgb kRed{0xE5, 0x39, 0x35};

void openTextEntry(const ControlForm& entry, const win32::TextEntryStyle& style,
                   std::wstring_view text) {
    if (auto* control = win32::findControlAs<win32::TextEntryControl>(entry))
        control->open(style, text);
}

using test_loop::pumpFor;

using test_loop::keyInput;

// The keys, handled by the time it returns.
void sendKeys(const std::vector<INPUT>& inputs) {
    ASSERT_TRUE(test_loop::sendKeys(inputs)) << "the keys did not arrive within 5 s";
}

// A key pressed and let go, with Ctrl held when asked.
void press(WORD virtualKey, bool ctrl = false) {
    std::vector<INPUT> inputs;
    if (ctrl) inputs.push_back(keyInput(VK_CONTROL, false));
    inputs.push_back(keyInput(virtualKey, false));
    inputs.push_back(keyInput(virtualKey, true));
    if (ctrl) inputs.push_back(keyInput(VK_CONTROL, true));
    sendKeys(inputs);
}

// Letters and digits as their own keys, so that they go through the key
// messages and the translation to characters.
void typeKeys(const char* keys) {
    for (const char* k = keys; *k; ++k) press(static_cast<WORD>(*k == ' ' ? VK_SPACE : *k));
}

// Characters as the keyboard gives them for KEYEVENTF_UNICODE, one unit at a time.
void typeUnicode(std::wstring_view text) {
    std::vector<INPUT> inputs;
    for (wchar_t unit : text)
        for (bool up : {false, true}) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = unit;
            input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
            inputs.push_back(input);
        }
    sendKeys(inputs);
}

win32::TextEntryControl& entryControl() {
    return *static_cast<win32::TextEntryControl*>(win32::findControl(kEntry));
}

HWND editWindow() {
    return entryControl().editWindow();
}

std::wstring shownText() {
    wchar_t buffer[512]{};
    ::GetWindowTextW(editWindow(), buffer, 512);
    return buffer;
}

class TextEntry : public ::testing::Test {
  protected:
    void SetUp() override {
        committed.clear();
        cancelled = 0;
        keyCommandsRun = 0;
        typingCommandsRun = 0;
        window_ = loadWindow(kForm);
        ASSERT_TRUE(window_);
        pumpFor(100);
        openTextEntry(kEntry, {.left = 40, .top = 50, .pixelHeight = 24, .color = kRed}, L"");
        pumpFor(50);
        ASSERT_EQ(::GetFocus(), editWindow());
    }
    void TearDown() override {
        while (!win32::runtime().openWindows.empty())
            win32::runtime().openWindows.back()->destroyNow(false);
        win32::releaseFinishedWindows();
    }
    HWND root() const { return win32::findWindow(window_)->hwnd(); }
    WindowId window_;
};

TEST_F(TextEntry, EnterStartsALineAndCtrlEnterCommitsTheLinesAsTyped) {
    typeKeys("AB");
    press(VK_RETURN);
    typeKeys("C");
    EXPECT_TRUE(committed.empty());
    EXPECT_TRUE(textEntryIsOpen(kEntry));
    press(VK_RETURN, true);
    EXPECT_EQ(committed, (std::vector<std::wstring>{L"ab\nc"}));
    EXPECT_EQ(cancelled, 0);
    EXPECT_FALSE(textEntryIsOpen(kEntry));
    EXPECT_FALSE(::IsWindowVisible(entryControl().hwnd()));
}

TEST_F(TextEntry, EscCancelsAndCtrlZUndoesTheBoxsLastChangeWithoutClosingTheWindow) {
    typeKeys("X");
    press(VK_ESCAPE);
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(committed.empty());
    EXPECT_TRUE(win32::windowIsOpen(window_)) << "Esc belonged to the entry, not to the window";

    openTextEntry(kEntry, {.left = 40, .top = 50, .pixelHeight = 24, .color = kRed}, L"old");
    pumpFor(50);
    typeKeys("Y");
    press('Z', true);
    EXPECT_EQ(shownText(), L"old") << "only what was typed is taken back";
    EXPECT_TRUE(textEntryIsOpen(kEntry));
    EXPECT_EQ(cancelled, 1);
    typeKeys("W");
    press(VK_RETURN, true);
    EXPECT_EQ(committed, (std::vector<std::wstring>{L"oldw"}));

    // A box with nothing to take back goes, as the first undo step.
    openTextEntry(kEntry, {.left = 40, .top = 50, .pixelHeight = 24, .color = kRed}, L"old");
    pumpFor(50);
    press('Z', true);
    EXPECT_EQ(cancelled, 2);
    EXPECT_FALSE(textEntryIsOpen(kEntry));
    EXPECT_TRUE(win32::windowIsOpen(window_));
}

TEST_F(TextEntry, TheWindowsKeyCommandsDoNotTakeTypedLetters) {
    typeKeys("T");
    EXPECT_EQ(keyCommandsRun, 0);
    EXPECT_EQ(shownText(), L"t");
    commitTextEntry(kEntry);
    EXPECT_EQ(committed, (std::vector<std::wstring>{L"t"}));
    pumpFor(50);
    press('T');
    EXPECT_EQ(keyCommandsRun, 1) << "with the entry closed the key is the window's again";
}

// A command that takes its key while typing gets it, and the box types
// nothing for it; other commands' keys stay the box's; an input method
// composing keeps them all.
TEST_F(TextEntry, OnlyCommandsForTypingTakeKeysFromTheBoxAndNoneWhileComposing) {
    typeKeys("A");
    press(VK_OEM_PLUS, true);
    EXPECT_EQ(typingCommandsRun, 1);
    press('Y', true);
    EXPECT_EQ(keyCommandsRun, 0);
    EXPECT_EQ(shownText(), L"a");
    ::SendMessageW(editWindow(), WM_IME_STARTCOMPOSITION, 0, 0);
    press(VK_OEM_PLUS, true);
    EXPECT_EQ(typingCommandsRun, 1) << "the input method's key ran the command";
    ::SendMessageW(editWindow(), WM_IME_ENDCOMPOSITION, 0, 0);
    EXPECT_TRUE(textEntryIsOpen(kEntry)) << "the command decides what becomes of the text";
}

TEST_F(TextEntry, WhileComposingEnterEscSpaceAndDigitsBelongToTheInputMethod) {
    typeKeys("A");
    ::SendMessageW(editWindow(), WM_IME_STARTCOMPOSITION, 0, 0);
    EXPECT_TRUE(entryControl().composing());
    press(VK_RETURN);
    press(VK_ESCAPE);
    typeKeys(" 1");
    EXPECT_TRUE(committed.empty());
    EXPECT_EQ(cancelled, 0);
    EXPECT_TRUE(textEntryIsOpen(kEntry));
    EXPECT_EQ(shownText(), L"a") << "no line, space or digit went into the box";

    // The input method hands over its result, then ends.
    for (wchar_t c : std::wstring(L"截图")) ::SendMessageW(editWindow(), WM_IME_CHAR, c, 1);
    ::SendMessageW(editWindow(), WM_IME_ENDCOMPOSITION, 0, 0);
    EXPECT_FALSE(entryControl().composing());
    typeKeys(" 1");
    press(VK_RETURN);
    press(VK_RETURN, true);
    EXPECT_EQ(committed, (std::vector<std::wstring>{L"a截图 1\n"}));
}

// With the input method of input_method_fake.h answering for the one Wine lacks.
class Composing : public TextEntry {
  protected:
    void SetUp() override {
        TextEntry::SetUp();
        ime_.emplace(editWindow());
        ASSERT_TRUE(ime_->active());
    }
    void TearDown() override {
        ime_.reset();
        TextEntry::TearDown();
    }
    std::optional<test_ime::Fake> ime_;
};

// A click on the picture, or a tool, a zoom or a result chosen, commits the
// box while the input method still composes: what it shows is kept, and
// nothing arrives later.
TEST_F(Composing, ACommitKeepsWhatTheInputMethodStillComposes) {
    struct Way {
        const char* name;
        void (*commit)(HWND root);
    };
    const Way ways[] = {
        {"another control takes the keyboard", [](HWND root) { ::SetFocus(root); }},
        {"the handlers commit", [](HWND) { commitTextEntry(kEntry); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        committed.clear();
        openTextEntry(kEntry, {.left = 40, .top = 50, .pixelHeight = 24, .color = kRed}, L"");
        pumpFor(50);
        typeKeys("A");
        ime_->compose(L"截图");
        way.commit(root());
        pumpFor(100);
        EXPECT_EQ(committed, (std::vector<std::wstring>{L"a截图"}));
        EXPECT_FALSE(textEntryIsOpen(kEntry));
        EXPECT_EQ(shownText(), L"") << "a result arrived after the box had closed";
    }
    committed.clear();
    openTextEntry(kEntry, {.left = 40, .top = 50, .pixelHeight = 24, .color = kRed}, L"");
    pumpFor(50);
    ime_->compose(L"截图");
    cancelTextEntry(kEntry);
    pumpFor(100);
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(committed.empty());
    EXPECT_EQ(ime_->notified().back(), static_cast<DWORD>(CPS_CANCEL));
}

// A result given while the rest is still composed, its digits, spaces and
// line breaks too, goes into the box however it comes: as the result string
// or as WM_IME_CHARs; the queue is served before the composition ends.
TEST_F(Composing, TheResultsCharactersAreKeptWhileTheRestIsComposed) {
    struct Case {
        const wchar_t* given;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"第1", L"a第1个"},
        {L"1 2", L"a1 2个"},
        {L"行\r", L"a行\n个"},
    };
    for (bool asCharacters : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (asCharacters ? "WM_IME_CHAR " : "result ")
                                            << static_cast<int>(&c - cases));
            committed.clear();
            openTextEntry(kEntry, {.left = 40, .top = 50, .pixelHeight = 24, .color = kRed}, L"");
            pumpFor(50);
            typeKeys("A");
            ime_->compose(L"di1ge");
            if (asCharacters) {
                for (wchar_t character : std::wstring(c.given))
                    ::SendMessageW(editWindow(), WM_IME_CHAR, character, 1);
                ime_->compose(L"ge");
            } else {
                ime_->give(c.given, L"ge");
            }
            pumpFor(100);
            ime_->give(L"个", L"");
            ime_->end();
            press(VK_RETURN, true);
            EXPECT_EQ(committed, (std::vector<std::wstring>{c.expected}));
        }
}

TEST_F(TextEntry, TheCompositionWindowStartsAtTheCaret) {
    typeKeys("AB");
    ::SendMessageW(editWindow(), WM_IME_STARTCOMPOSITION, 0, 0);
    POINT caret{};
    ASSERT_TRUE(::GetCaretPos(&caret));
    win32::unique_himc context(editWindow());
    ASSERT_TRUE(context);
    COMPOSITIONFORM place{};
    ASSERT_TRUE(::ImmGetCompositionWindow(context.get(), &place));
    EXPECT_EQ(place.dwStyle, static_cast<DWORD>(CFS_POINT));
    EXPECT_EQ(place.ptCurrentPos.x, caret.x);
    EXPECT_EQ(place.ptCurrentPos.y, caret.y);
    EXPECT_GT(caret.x, 0) << "the caret is after two letters";
    ::SendMessageW(editWindow(), WM_IME_ENDCOMPOSITION, 0, 0);
}

void putTextOnClipboard(HWND owner, const std::wstring& text) {
    ASSERT_TRUE(::OpenClipboard(owner));
    ::EmptyClipboard();
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::copy(text.c_str(), text.c_str() + text.size() + 1,
              static_cast<wchar_t*>(::GlobalLock(memory)));
    ::GlobalUnlock(memory);
    ::SetClipboardData(CF_UNICODETEXT, memory);
    ::CloseClipboard();
}

TEST_F(TextEntry, CtrlVPastesTheClipboardsText) {
    const std::wstring text = L"粘贴 paste";
    putTextOnClipboard(root(), text);
    press('V', true);
    press(VK_RETURN, true);
    EXPECT_EQ(committed, (std::vector<std::wstring>{text}));
}

// 10,000 characters pasted in lines, and one typed alone, commit whole.
TEST_F(TextEntry, CommitsTenThousandCharactersAndOne) {
    std::wstring text;
    for (int line = 0; line < 100; ++line) {
        if (line) text += L"\r\n";
        text += std::wstring(98, static_cast<wchar_t>(L'a' + line % 26)) + L"截图";
    }
    putTextOnClipboard(root(), text);
    press('V', true);
    press(VK_RETURN, true);
    ASSERT_EQ(committed.size(), 1u);
    EXPECT_EQ(committed[0].size(), 10000u + 99u);
    EXPECT_EQ(committed[0].substr(0, 101), std::wstring(98, L'a') + L"截图\n");

    openTextEntry(kEntry, {.left = 40, .top = 50, .pixelHeight = 24, .color = kRed}, L"");
    pumpFor(50);
    typeKeys("X");
    press(VK_RETURN, true);
    ASSERT_EQ(committed.size(), 2u);
    EXPECT_EQ(committed[1], L"x");
}

// Characters outside the Basic Multilingual Plane arrive as surrogate pairs.
TEST_F(TextEntry, KeepsAnEmojiWholeBesideChineseAndLatin) {
    const std::wstring typed = L"表情\U0001F600ok";
    typeUnicode(typed);
    press(VK_RETURN, true);
    EXPECT_EQ(committed, (std::vector<std::wstring>{typed}));
}

// Opened at the window's bottom right corner, the box grows past it.
TEST_F(TextEntry, TypesAtTheBottomRightEdgeOfTheWindow) {
    cancelTextEntry(kEntry);
    RECT client{};
    ::GetClientRect(root(), &client);
    openTextEntry(
        kEntry,
        {.left = client.right - 10, .top = client.bottom - 10, .pixelHeight = 36, .color = kRed},
        L"");
    pumpFor(50);
    typeKeys("EDGE");
    press(VK_RETURN);
    typeKeys("X");
    press(VK_RETURN, true);
    EXPECT_EQ(committed, (std::vector<std::wstring>{L"edge\nx"}));
}

TEST_F(TextEntry, AnotherControlOfTheWindowTakingTheKeyboardCommits) {
    typeKeys("Q");
    ::SetFocus(root());
    pumpFor(50);
    EXPECT_EQ(committed, (std::vector<std::wstring>{L"q"}));
}

TEST_F(TextEntry, GrowsWithItsTextAndKeepsTheFirstCharacterAtItsCorner) {
    RECT before{};
    ::GetWindowRect(entryControl().hwnd(), &before);
    typeKeys("WWWWWWWWWWWWWWWWWWWW");
    RECT wider{};
    ::GetWindowRect(entryControl().hwnd(), &wider);
    EXPECT_GT(wider.right - wider.left, before.right - before.left + 100);
    press(VK_RETURN);
    typeKeys("W");
    RECT taller{};
    ::GetWindowRect(entryControl().hwnd(), &taller);
    const int spacing = static_cast<int>(win32::textLineSpacing(L"W", 24));
    EXPECT_EQ(taller.bottom - taller.top, wider.bottom - wider.top + spacing);
    // The first character lies at the corner the entry was opened at.
    const LRESULT first = ::SendMessageW(editWindow(), EM_POSFROMCHAR, 0, 0);
    POINT corner{static_cast<short>(LOWORD(first)), static_cast<short>(HIWORD(first))};
    ::MapWindowPoints(editWindow(), root(), &corner, 1);
    EXPECT_EQ(corner.x, 40);
    EXPECT_EQ(corner.y, 50);
}

TEST_F(TextEntry, UsesTheMessageFontsFamilyAtTheGivenPixelHeight) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
    auto font = reinterpret_cast<HFONT>(::SendMessageW(editWindow(), WM_GETFONT, 0, 0));
    LOGFONTW used{};
    ASSERT_TRUE(::GetObjectW(font, sizeof(used), &used));
    EXPECT_STREQ(used.lfFaceName, metrics.lfMessageFont.lfFaceName);
    EXPECT_EQ(used.lfHeight, -24);
}

}  // namespace

namespace {

struct InkRows {
    int top = 1 << 30, bottom = -1, left = 1 << 30, right = -1;
};

// Red ink on white; the entry's grey frame is no ink.
bool isInk(const Rgb& pixel) {
    return pixel.red > pixel.green + 40;
}

// The ink of each of `lines` bands of `spacing` rows from `top`, on white.
std::vector<InkRows> inkPerLine(const std::vector<Rgb>& grid, int width, int top, int spacing,
                                int lines) {
    std::vector<InkRows> found(lines);
    for (int y = 0; y < static_cast<int>(grid.size()) / width; ++y)
        for (int x = 0; x < width; ++x) {
            if (!isInk(grid[y * width + x])) continue;
            int line = (y - top) / spacing;
            if (y < top || line >= lines) continue;
            InkRows& ink = found[line];
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
        }
    return found;
}

std::vector<Rgb> drawnGrid(std::wstring_view text, int width, int height, Gdiplus::PointF origin,
                           float pixelHeight) {
    Gdiplus::Bitmap bitmap(width, height, PixelFormat24bppRGB);
    {
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
        win32::drawTextInk(graphics, text, origin, pixelHeight, kRed);
    }
    std::vector<Rgb> grid;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Gdiplus::Color c;
            bitmap.GetPixel(x, y, &c);
            grid.push_back({c.GetR(), c.GetG(), c.GetB()});
        }
    return grid;
}

class DrawnText : public TextEntry {
  protected:
    void SetUp() override {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&token_, &input, nullptr), Gdiplus::Ok);
        TextEntry::SetUp();
    }
    void TearDown() override {
        TextEntry::TearDown();
        Gdiplus::GdiplusShutdown(token_);
    }
    ULONG_PTR token_ = 0;
};

// Which families the system has, as the program asks GDI (EnumFontFamiliesExW),
// and which family GDI+ is asked for, both through the exe's imports: the
// rig's Wine points every family name at its one CJK font.
std::vector<std::wstring> installedFamilies;
std::vector<std::wstring> inkFamilies;

int WINAPI enumerateInstalled(HDC, LPLOGFONTW wanted, FONTENUMPROCW found, LPARAM data, DWORD) {
    for (const std::wstring& family : installedFamilies) {
        if (_wcsicmp(family.c_str(), wanted->lfFaceName) != 0) continue;
        LOGFONTW font = *wanted;
        TEXTMETRICW metrics{};
        return found(&font, &metrics, TRUETYPE_FONTTYPE, data);
    }
    return 1;
}

Gdiplus::GpStatus WINGDIPAPI recordInkFamily(const WCHAR* name, Gdiplus::GpFontCollection* fonts,
                                             Gdiplus::GpFontFamily** family);
test_imports::Redirect<decltype(&recordInkFamily)>* inkFamilyRedirect = nullptr;

Gdiplus::GpStatus WINGDIPAPI recordInkFamily(const WCHAR* name, Gdiplus::GpFontCollection* fonts,
                                             Gdiplus::GpFontFamily** family) {
    inkFamilies.emplace_back(name);
    return inkFamilyRedirect->original(name, fonts, family);
}

std::wstring boxFontFamily() {
    auto font = reinterpret_cast<HFONT>(::SendMessageW(editWindow(), WM_GETFONT, 0, 0));
    LOGFONTW used{};
    ::GetObjectW(font, sizeof(used), &used);
    return used.lfFaceName;
}

// GDI+ links no fonts: a Chinese text is typed and drawn in one family that has
// its characters, the first installed of Microsoft YaHei UI, Microsoft YaHei
// and SimSun; a Latin text, and a system with none of them, keep the message
// font's family.
TEST_F(DrawnText, TheBoxAndTheInkTakeOneFamilyForChineseByWhatIsInstalled) {
    test_imports::Redirect<decltype(&enumerateInstalled)> enumerate(
        "gdi32.dll", "EnumFontFamiliesExW", &enumerateInstalled);
    test_imports::Redirect<decltype(&recordInkFamily)> record(
        "gdiplus.dll", "GdipCreateFontFamilyFromName", &recordInkFamily);
    inkFamilyRedirect = &record;
    ASSERT_TRUE(enumerate.active() && record.active());
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
    const std::wstring message = metrics.lfMessageFont.lfFaceName;
    ASSERT_NE(message, L"SimSun") << "the rig's message font must differ from the CJK families";

    struct Case {
        std::vector<std::wstring> installed;
        std::wstring chinese;  // empty: the message font's
    };
    const Case cases[] = {
        {{L"Microsoft YaHei UI", L"Microsoft YaHei", L"SimSun"}, L"Microsoft YaHei UI"},
        {{L"SimSun", L"Microsoft YaHei"}, L"Microsoft YaHei"},
        {{L"SimSun"}, L"SimSun"},
        {{}, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        const std::wstring expected = c.chinese.empty() ? message : c.chinese;
        installedFamilies = c.installed;
        // As Windows tells every window when fonts are added or removed.
        ::SendMessageW(root(), WM_FONTCHANGE, 0, 0);
        typeKeys("OK");
        EXPECT_EQ(boxFontFamily(), message);
        typeUnicode(L"截图");
        EXPECT_EQ(boxFontFamily(), expected) << "the first Chinese character changes the family";
        const std::wstring text = L"ok截图";
        inkFamilies.clear();
        drawnGrid(text, 200, 60, {0, 0}, 24);
        ASSERT_FALSE(inkFamilies.empty());
        EXPECT_EQ(inkFamilies.back(), expected);
        inkFamilies.clear();
        drawnGrid(L"ok", 200, 60, {0, 0}, 24);
        ASSERT_FALSE(inkFamilies.empty());
        EXPECT_EQ(inkFamilies.back(), message);
        press(VK_RETURN, true);
        openTextEntry(kEntry, {.left = 40, .top = 50, .pixelHeight = 24, .color = kRed}, L"");
        pumpFor(50);
    }
    EXPECT_EQ(committed.size(), std::size(cases));
    installedFamilies.clear();
    ::SendMessageW(root(), WM_FONTCHANGE, 0, 0);
    inkFamilyRedirect = nullptr;
}

// Each line's ink starts where the entry showed it, within the little that
// GDI and GDI+ glyph shapes differ.
TEST_F(DrawnText, LiesWhereTheEntryShowedItLineByLine) {
    const int height = 36;
    cancelTextEntry(kEntry);
    openTextEntry(kEntry, {.left = 40, .top = 50, .pixelHeight = height, .color = kRed},
                  L"Hk\nHHH\nk");
    pumpFor(300);
    RECT client{};
    ::GetClientRect(root(), &client);
    POINT corner{0, 0};
    ::ClientToScreen(root(), &corner);
    RECT onScreen{corner.x, corner.y, corner.x + client.right, corner.y + client.bottom};
    const std::vector<Rgb> shown = test_screen::screenGrid(onScreen);
    cancelTextEntry(kEntry);

    const int spacing = static_cast<int>(win32::textLineSpacing(L"Hk\nHHH\nk", height));
    const auto typed = inkPerLine(shown, client.right, 50, spacing, 3);
    const auto drawn =
        inkPerLine(drawnGrid(L"Hk\nHHH\nk", client.right, client.bottom, {40, 50}, height),
                   client.right, 50, spacing, 3);
    for (int line = 0; line < 3; ++line) {
        SCOPED_TRACE(line);
        ASSERT_GE(typed[line].bottom, 0) << "the entry showed no ink";
        ASSERT_GE(drawn[line].bottom, 0) << "nothing was drawn";
        EXPECT_NEAR(typed[line].top, drawn[line].top, 2);
        EXPECT_NEAR(typed[line].bottom, drawn[line].bottom, 2);
        EXPECT_NEAR(typed[line].left, drawn[line].left, 2);
    }
    EXPECT_NEAR(typed[1].right - typed[1].left, drawn[1].right - drawn[1].left, height / 4);
}

// Fully covered pixels take the colour itself; a text past the edge is cut.
TEST_F(DrawnText, InkIsTheColourAndIsClippedToThePicture) {
    const std::vector<Rgb> grid = drawnGrid(L"HHHHHHHH", 60, 40, {10, 2}, 36);
    int exact = 0;
    for (const Rgb& pixel : grid) exact += pixel == Rgb{kRed.red, kRed.green, kRed.blue};
    EXPECT_GT(exact, 40);
    const Gdiplus::SizeF size = win32::measureTextInk(L"HHHHHHHH", 36);
    EXPECT_GT(size.Width, 60.0f) << "the text runs past the right edge";
    EXPECT_FLOAT_EQ(size.Height, win32::textLineSpacing(L"HHHHHHHH", 36));
}

}  // namespace
