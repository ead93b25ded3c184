// The empty picture box's text for each way the hotkeys can be had or taken,
// with the texts the user is to read.

#include "main_window/hotkey_hint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Calls hotkeyHint with a list of hotkeys, a flag for each saying whether it is held, and the
// state of the snipping setting, and compares the whole returned text. The flags are matched to
// the hotkeys by position. The expected texts keep one order: the line on how to capture, then
// held keys with another command, then a line for each key that is taken. The two hotkeys here
// also begin the longer lists further down.
constexpr HotkeyForm kHotkeys[] = {
    {.key = HotkeyKey::printScreen, .usualHolder = L"另一个截图软件"},
    {.key = HotkeyKey::letterA, .ctrl = true, .alt = true, .usualHolder = L"QQ 的截图快捷键"},
};

using enum PrintScreenSnipping;

// Differs from the Windows 10 text in one step of the settings path, 辅助功能 here and 轻松使用 there, so
// mixing up the two systems fails a row.
const std::wstring kSnipping11 =
    L"PrintScreen 已被 Windows 的截图工具占用（可在 设置 → 辅助功能 → 键盘 "
    L"中关闭“使用 Print Screen 键打开屏幕截图”）";
const std::wstring kSnipping10 =
    L"PrintScreen 已被 Windows 的截图工具占用（可在 设置 → 轻松使用 → 键盘 "
    L"中关闭“使用 Print Screen 键打开屏幕截图”）";
const std::wstring kPrintScreenTaken = L"PrintScreen 已被其他程序占用（例如 另一个截图软件）";
const std::wstring kCtrlAltATaken = L"Ctrl+Alt+A 已被其他程序占用（例如 QQ 的截图快捷键）";

// held needs one flag per entry of kHotkeys, in the same order.
struct Case {
    const char* name;
    std::vector<bool> held;
    PrintScreenSnipping snipping;
    std::wstring expected;
};

TEST(HotkeyHint, NamesTheKeysHeldAndWhoHoldsTheOthers) {
    // The second row shows that the snipping setting adds nothing while PrintScreen is held. In
    // the last row no key is left to name, so the first line points to the menu instead.
    const Case cases[] = {
        {"both held", {true, true}, off, L"按 PrintScreen 或 Ctrl+Alt+A 截图"},
        {"both held, snipping on", {true, true}, onWindows11, L"按 PrintScreen 或 Ctrl+Alt+A 截图"},
        {"PrintScreen to the snipping tool of Windows 11",
         {false, true},
         onWindows11,
         L"按 Ctrl+Alt+A 截图\n" + kSnipping11},
        {"PrintScreen to the snipping tool of Windows 10",
         {false, true},
         onWindows10,
         L"按 Ctrl+Alt+A 截图\n" + kSnipping10},
        {"PrintScreen to another program",
         {false, true},
         off,
         L"按 Ctrl+Alt+A 截图\n" + kPrintScreenTaken},
        {"Ctrl+Alt+A taken", {true, false}, onWindows11, L"按 PrintScreen 截图\n" + kCtrlAltATaken},
        {"neither held",
         {false, false},
         onWindows11,
         L"从“菜单”中选“进行截图”截图\n" + kSnipping11 + L"\n" + kCtrlAltATaken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hotkeyHint(kHotkeys, c.held, c.snipping), c.expected);
    }
}

// A key that does something else has a line of its own, after the capture keys.
TEST(HotkeyHint, AKeyForAnotherCommandSaysWhatItDoes) {
    constexpr HotkeyForm kWithPin[] = {
        kHotkeys[0],
        kHotkeys[1],
        {.key = HotkeyKey::letterT, .ctrl = true, .alt = true, .does = L"把剪贴板中的图片钉在桌面"},
    };
    EXPECT_EQ(hotkeyHint(kWithPin, {true, true, true}, off),
              L"按 PrintScreen 或 Ctrl+Alt+A 截图\n按 Ctrl+Alt+T 把剪贴板中的图片钉在桌面");
    // The taken PrintScreen is explained last, after the line of the pin key, although it comes
    // first in the list.
    EXPECT_EQ(hotkeyHint(kWithPin, {false, true, true}, off),
              L"按 Ctrl+Alt+A 截图\n按 Ctrl+Alt+T 把剪贴板中的图片钉在桌面\n" + kPrintScreenTaken);
    // The pin key has no usualHolder, so its line ends without an example in brackets.
    EXPECT_EQ(hotkeyHint(kWithPin, {true, true, false}, off),
              L"按 PrintScreen 或 Ctrl+Alt+A 截图\nCtrl+Alt+T 已被其他程序占用");
}

// The snipping tool takes PrintScreen alone, not a combination with it.
TEST(HotkeyHint, SnippingExplainsOnlyPlainPrintScreen) {
    constexpr HotkeyForm kCtrlPrintScreen[] = {{.key = HotkeyKey::printScreen, .ctrl = true}};
    EXPECT_EQ(hotkeyHint(kCtrlPrintScreen, {false}, onWindows11),
              L"从“菜单”中选“进行截图”截图\nCtrl+PrintScreen 已被其他程序占用");
    // With a usualHolder the example returns, but still no word of the snipping tool, though
    // onWindows11 is passed.
    constexpr HotkeyForm kShiftPrintScreen[] = {
        {.key = HotkeyKey::printScreen, .shift = true, .usualHolder = L"另一个截图软件"}};
    EXPECT_EQ(
        hotkeyHint(kShiftPrintScreen, {false}, onWindows11),
        L"从“菜单”中选“进行截图”截图\nShift+PrintScreen 已被其他程序占用（例如 另一个截图软件）");
}

// The long capture's key has its own line when held, and is named when taken.
TEST(HotkeyHint, NamesTheLongCapturesKey) {
    constexpr HotkeyForm kWithLong[] = {
        kHotkeys[0],
        kHotkeys[1],
        {.key = HotkeyKey::printScreen,
         .shift = true,
         .usualHolder = L"另一个截图软件",
         .does = L"长截图"},
    };
    EXPECT_EQ(hotkeyHint(kWithLong, {true, true, true}, onWindows11),
              L"按 PrintScreen 或 Ctrl+Alt+A 截图\n按 Shift+PrintScreen 长截图");
    // Once taken, the key loses its 长截图 line and gets the line for a taken key.
    EXPECT_EQ(hotkeyHint(kWithLong, {true, true, false}, onWindows11),
              L"按 PrintScreen 或 Ctrl+Alt+A 截图\nShift+PrintScreen 已被其他程序占用（例如 "
              L"另一个截图软件）");
}

}  // namespace
