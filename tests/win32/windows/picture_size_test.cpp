// One size rule for every way a picture comes in, run through the main
// window's own handlers under Wine: a PNG, a CF_DIBV5 and a CF_DIB put on the
// clipboard, a copied file and a file opened (as dropped) are each taken when
// the rule allows their size, and refused with one line true for that size
// when it does not. A faulty CF_DIBV5 pastes as no picture, without a crash.

#include <windows.h>

#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "../../native/dib_blocks.h"
#include "image/bmp_encoder.h"
#include "image/bmp_layout.h"
#include "image/bmp_reader.h"
#include "main_window/current_picture.h"
#include "main_window/main_window.h"
#include "message_box_answerer.h"
#include "overlay/selection_state.h"
#include "platform/operations.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/transfer/png_encoder.h"
#include "screen_pixels.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using test_screen::MessageBoxAnswerer;

HWND mainHwnd() {
    return win32::windowHandle(MainWindow);
}

// ---- Pictures of a size, real or only claimed ------------------------------

ImageBytes grey(std::int32_t width, std::int32_t height) {
    return encodeBmp24(width, height,
                       std::vector<Rgb>(std::size_t(width) * height, Rgb{90, 120, 150}));
}

struct SizeCase {
    std::int32_t width, height;
    // The whole line of the refusal; null when the size fits, and then the
    // pictures are real, else only their headers claim the size.
    const wchar_t* refusal;
};

const SizeCase kSizes[] = {
    {32768, 1, nullptr},
    {1, 32768, nullptr},
    {32769, 1, L"图片太大：32769 × 1 像素，宽和高最多各 32768 像素。"},
    {1, 32769, L"图片太大：1 × 32769 像素，宽和高最多各 32768 像素。"},
    {16384, 8193,
     L"图片太大：16384 × 8193 像素，共 134234112 像素，最多 134217728 像素（如 16384 × 8192）。"},
    {32768, 32768,
     L"图片太大：32768 × 32768 像素，共 1073741824 像素，最多 134217728 像素（如 16384 × "
     L"8192）。"},
};

bool real(const SizeCase& c) {
    return !c.refusal || std::int64_t{c.width} * c.height < 100000;
}

// A file of the size: a real PNG, or a BMP whose header claims the size, as the
// system's decoders read a BMP's header alone until its pixels are asked for
// (Wine's PNG decoder reads every row at once).
Bytes fileOf(const SizeCase& c) {
    if (!real(c)) {
        Bytes bmp(kBmpHeaderSize);
        writeBmp24Header(c.width, c.height, bmp);
        return bmp;
    }
    ImageBytes bmp = grey(c.width, c.height);
    // Made by hand, as the reader refuses what the rule refuses.
    const Bmp24View view{c.width, c.height, bmpRowStride(c.width), bmp.data() + kBmpHeaderSize};
    return win32::encodePng24(view).bytes;
}

Bytes dibV5Of(const SizeCase& c) {
    const std::size_t pixels = real(c) ? std::size_t(c.width) * c.height : 0;
    return packedDib(124, c.width, c.height, 32, kDibBitfields, Bytes(4 * pixels, 0x80));
}

Bytes dibOf(const SizeCase& c) {
    if (!real(c)) return packedDib(40, c.width, c.height, 24, kDibRgb, {});
    ImageBytes bmp = grey(c.width, c.height);
    // Past the sides the encoder's file is still a BMP: its pixels follow the header.
    return Bytes(bmp.data() + 14, bmp.data() + bmp.size());
}

// ---- The clipboard and files ------------------------------------------------

HGLOBAL globalOf(const Bytes& bytes) {
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (memory) {
        std::memcpy(::GlobalLock(memory), bytes.data(), bytes.size());
        ::GlobalUnlock(memory);
    }
    return memory;
}

bool putOnClipboard(UINT format, const Bytes& bytes) {
    if (!::OpenClipboard(nullptr)) return false;
    bool put = ::EmptyClipboard() && ::SetClipboardData(format, globalOf(bytes));
    ::CloseClipboard();
    return put;
}

// A copied file, as Explorer puts it: DROPFILES, then the wide names.
Bytes dropFilesOf(const std::wstring& path) {
    Bytes block(sizeof(DROPFILES) + 2 * (path.size() + 2), 0);
    auto* files = reinterpret_cast<DROPFILES*>(block.data());
    files->pFiles = sizeof(DROPFILES);
    files->fWide = TRUE;
    std::memcpy(block.data() + sizeof(DROPFILES), path.c_str(), 2 * path.size());
    return block;
}

std::wstring writeTempFile(const std::wstring& name, const Bytes& bytes) {
    wchar_t folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    std::wstring path = std::wstring(folder) + name;
    std::ofstream out(path.c_str(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// ---- The main window's handlers ---------------------------------------------

Handler keyCommand(wchar_t key) {
    for (const KeyCommandForm& command : MainWindow.keyCommands)
        if (command.key == key && command.keys == kCtrlKey) return command.onPressed;
    return nullptr;
}

// Ctrl+Alt+T, which pins the clipboard's picture.
Handler pinHotkey() {
    for (const HotkeyForm& hotkey : MainWindow.hotkeys)
        if (hotkey.key == HotkeyKey::letterT) return hotkey.onPressed;
    return nullptr;
}

void pressCtrlV() {
    win32::deliverEvent(mainHwnd(), [] { keyCommand(L'V')(); });
}

void dropFile(const std::wstring& path) {
    win32::deliverEvent(mainHwnd(), [&] { MainWindow.onFileDropped(path); });
}

class PictureSizeTest : public testing::Test {
  protected:
    void SetUp() override {
        initSelectionState();
        loadWindow(MainWindow);
        test_screen::pumpMessages();
        ASSERT_NE(mainHwnd(), nullptr);
    }
    void TearDown() override {
        if (HWND main = mainHwnd()) ::SendMessageW(main, WM_CLOSE, 0, 0);
        test_screen::pumpMessages();
        releaseCurrentPicture();
        releaseSelectionState();
    }

    // Runs `way` with the answerer watching; the one line said, or none.
    template <typename Way>
    std::vector<std::wstring> said(Way way) {
        currentPicture = {};
        MessageBoxAnswerer answerer;
        way();
        test_screen::pumpMessages();
        std::vector<std::wstring> lines;
        for (const auto& box : answerer.answered()) lines.push_back(box.text);
        return lines;
    }

    void expectTakenOrRefused(const SizeCase& c, const std::vector<std::wstring>& lines,
                              const std::wstring& heading) {
        if (!c.refusal) {
            EXPECT_TRUE(lines.empty()) << (lines.empty() ? "" : testing::PrintToString(lines[0]));
            std::optional<Bmp24View> view = readBmp24(currentPicture.image.bytes());
            ASSERT_TRUE(view) << "the main window holds a picture it can show";
            EXPECT_EQ(view->width, c.width);
            EXPECT_EQ(view->height, c.height);
            return;
        }
        EXPECT_TRUE(currentPicture.image.empty());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], heading + c.refusal);
    }
};

TEST_F(PictureSizeTest, EachWayInTakesWhatTheRuleAllowsAndSaysWhyNot) {
    const std::wstring pasteHeading = L"无法粘贴图片\n\n";
    for (const SizeCase& c : kSizes) {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        if (real(c)) {  // a real PNG only: see fileOf
            SCOPED_TRACE("PNG " + size);
            ASSERT_TRUE(putOnClipboard(::RegisterClipboardFormatW(L"PNG"), fileOf(c)));
            expectTakenOrRefused(c, said(pressCtrlV), pasteHeading);
        }
        {
            SCOPED_TRACE("CF_DIBV5 " + size);
            ASSERT_TRUE(putOnClipboard(CF_DIBV5, dibV5Of(c)));
            expectTakenOrRefused(c, said(pressCtrlV), pasteHeading);
        }
        {
            SCOPED_TRACE("CF_DIB " + size);
            ASSERT_TRUE(putOnClipboard(CF_DIB, dibOf(c)));
            expectTakenOrRefused(c, said(pressCtrlV), pasteHeading);
        }
        const std::wstring path = writeTempFile(
            L"size " + std::wstring(size.begin(), size.end()) + (real(c) ? L".png" : L".bmp"),
            fileOf(c));
        {
            SCOPED_TRACE("copied file " + size);
            ASSERT_TRUE(putOnClipboard(CF_HDROP, dropFilesOf(path)));
            expectTakenOrRefused(c, said(pressCtrlV), pasteHeading);
        }
        {
            SCOPED_TRACE("opened or dropped file " + size);
            expectTakenOrRefused(c, said([&] { dropFile(path); }),
                                 L"无法打开图片\n" + path + L"\n\n");
        }
        ::DeleteFileW(path.c_str());
    }
}

TEST_F(PictureSizeTest, APinFromTheClipboardSaysWhyItsPictureIsRefused) {
    const SizeCase& wide = kSizes[2];
    ASSERT_TRUE(putOnClipboard(CF_DIBV5, dibV5Of(wide)));
    std::vector<std::wstring> lines = said([] { win32::deliverEvent(mainHwnd(), pinHotkey()); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::wstring(L"无法钉图\n\n") + wide.refusal);
}

// A header size past the block, as any program may put there.
TEST_F(PictureSizeTest, AFaultyDibV5PastesAsNoPicture) {
    const Bytes pixels(4 * 2 * 2, 0x80);
    for (std::uint32_t headerSize : {0xFFFFFFFFu, 0x10000000u, 124u + 16u + 1u}) {
        SCOPED_TRACE("bV5Size " + std::to_string(headerSize));
        Bytes dib = packedDib(124, 2, 2, 32, kDibBitfields, pixels);
        putLittleU32(dib, 0, headerSize);
        ASSERT_TRUE(putOnClipboard(CF_DIBV5, dib));
        std::vector<std::wstring> lines = said(pressCtrlV);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], L"剪贴板里没有可以粘贴的图片。");
        EXPECT_TRUE(currentPicture.image.empty());
    }
}

}  // namespace
