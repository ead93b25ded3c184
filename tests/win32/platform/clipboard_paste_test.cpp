// Reading a picture off the clipboard, as another program left it, under Wine:
// the formats in their order of preference, each read as the format it claims
// to be, with the clipboard closed before any decoding; copied files read only
// when they are pictures, no further than their first bytes otherwise, and an
// unanswering path given up in a few seconds.

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "../../support/file_drop_block.h"
#include "image/bmp_encoder.h"
#include "image/bmp_reader.h"
#include "image/picture_signature.h"
#include "import_redirect.h"
#include "platform/win32/foundation/unique_handles.h"
#include "platform/win32/transfer/clipboard.h"
#include "platform/win32/transfer/png_encoder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A picture of one colour, told apart from others by it.
ImageBytes solidBmp(Rgb colour, std::int32_t width = 3, std::int32_t height = 2) {
    return encodeBmp24(width, height, std::vector<Rgb>(width * height, colour));
}

// The picture's pixels, top row first.
std::vector<Rgb> pixelsOf(const ImageBytes& bmp) {
    std::optional<Bmp24View> view = readBmp24(bmp.bytes());
    // An unreadable picture gives the same empty list that the cases use for "no picture", so both
    // compare equal.
    if (!view) return {};
    std::vector<Rgb> pixels;
    // BMP rows are stored bottom first, so the walk starts at the highest one: with height 2, y =
    // 1 is the top row and y = 0 the bottom. Bytes within a pixel are blue, green, red, hence the
    // reversed indices.
    for (std::int32_t y = view->height - 1; y >= 0; --y) {
        const std::uint8_t* row = view->bottomRow + view->stride * y;
        for (std::int32_t x = 0; x < view->width; ++x)
            pixels.push_back({row[3 * x + 2], row[3 * x + 1], row[3 * x]});
    }
    return pixels;
}

Bytes pngOf(const ImageBytes& bmp) {
    // The view is dereferenced unchecked, so `bmp` must be a picture readBmp24 accepts.
    return win32::encodePng24(*readBmp24(bmp.bytes())).bytes;
}

Bytes fileBytes(const ImageBytes& bmp) {
    return Bytes(bmp.data(), bmp.data() + bmp.size());
}

// The packed DIB the clipboard holds: the file without its 14-byte header.
Bytes dibOf(const ImageBytes& bmp) {
    return Bytes(bmp.data() + 14, bmp.data() + bmp.size());
}

// The members are in memory order, which matches the masks dibV5WithAlpha writes: alpha, mask
// 0xFF000000, is the fourth byte of a little-endian pixel.
struct Bgra {
    std::uint8_t blue, green, red, alpha;
};

// A CF_DIBV5 of 32-bit pixels with an alpha mask, one row, as a program with
// transparency puts it.
Bytes dibV5WithAlpha(const std::vector<Bgra>& row) {
    // 124 is the size of a BITMAPV5HEADER; fields not written below stay zero.
    Bytes dib(124, 0);
    // Stores a value little-endian, lowest byte first: 0x00FF0000 becomes 00 00 FF 00.
    auto put = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) dib[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    put(0, 124);
    put(4, static_cast<std::uint32_t>(row.size()));
    put(8, 1);
    // Two 16-bit fields written as one: 1 in the low half and 32 in the high half, bytes 01 00 20
    // 00.
    put(12, 1 | 32 << 16);  // planes, bits a pixel
    put(16, BI_BITFIELDS);
    // The red, green, blue and alpha masks. They are inside the header, so the pixels follow
    // directly at byte 124.
    put(40, 0x00FF0000);
    put(44, 0x0000FF00);
    put(48, 0x000000FF);
    put(52, 0xFF000000);
    put(56, 0x73524742);  // LCS_sRGB
    // Four bytes a pixel keep the row a multiple of four, so it needs no padding.
    for (const Bgra& p : row) dib.insert(dib.end(), {p.blue, p.green, p.red, p.alpha});
    return dib;
}

struct Placed {
    UINT format;
    Bytes bytes;
};

// Windows returns the same number whenever the same name is registered, so calling this repeatedly
// yields one format.
UINT pngFormat() {
    return ::RegisterClipboardFormatW(L"PNG");
}

class ClipboardPaste : public ::testing::Test {
  protected:
    void SetUp() override {
        // A message-only window of a system class: nothing is shown and no class has to be
        // registered. It belongs to the test's thread, so messages sent to it from elsewhere wait
        // for that thread.
        owner_ = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                   nullptr);
        ASSERT_NE(owner_, nullptr);
    }
    void TearDown() override { ::DestroyWindow(owner_); }

    // Empties the clipboard and places `formats` in order, as one program would.
    void place(const std::vector<Placed>& formats) {
        // EmptyClipboard gives ownership to the window the clipboard was opened with; opened with
        // none, the SetClipboardData calls below would fail.
        ASSERT_TRUE(::OpenClipboard(owner_));
        ASSERT_TRUE(::EmptyClipboard());
        for (const Placed& placed : formats) {
            // SetClipboardData requires movable memory.
            HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, placed.bytes.size());
            ASSERT_NE(memory, nullptr);
            {
                // The inner block ends the lock before the memory is handed over, as the clipboard
                // must get it unlocked.
                win32::unique_global_lock lock(memory);
                std::memcpy(lock.data(), placed.bytes.data(), placed.bytes.size());
            }
            // Once this succeeds the system owns the memory, so it is not freed here. The order of
            // these calls is the order in which a reader enumerates the formats.
            EXPECT_NE(::SetClipboardData(placed.format, memory), nullptr);
        }
        ::CloseClipboard();
    }

    HWND owner_ = nullptr;
};

// The three channels differ in each colour, so a swap of red and blue shows in the comparison.
const Rgb kRed{200, 30, 40};
const Rgb kBlue{20, 60, 210};

TEST_F(ClipboardPaste, TakesTheFirstFormatThatReadsAsWhatItClaims) {
    const ImageBytes red = solidBmp(kRed);
    // Blue is 2 by 2 against red's 3 by 2, so the lists differ in length (4 and 6 pixels) as well
    // as in colour.
    const ImageBytes blue = solidBmp(kBlue, 2, 2);
    Bytes cutPng = pngOf(red);
    // Half the file still begins with the PNG signature, so it passes for a PNG until it is
    // decoded.
    cutPng.resize(cutPng.size() / 2);
    const struct {
        const char* name;
        std::vector<Placed> formats;
        std::vector<Rgb> expected;  // empty: no picture
    } cases[] = {
        {"PNG before DIB", {{pngFormat(), pngOf(red)}, {CF_DIB, dibOf(blue)}}, pixelsOf(red)},
        {"DIB before PNG", {{CF_DIB, dibOf(blue)}, {pngFormat(), pngOf(red)}}, pixelsOf(red)},
        {"DIB alone", {{CF_DIB, dibOf(blue)}}, pixelsOf(blue)},
        {"a cut PNG, then the DIB", {{pngFormat(), cutPng}, {CF_DIB, dibOf(blue)}}, pixelsOf(blue)},
        {"a BMP file claimed to be PNG, then the DIB",
         {{pngFormat(), fileBytes(red)}, {CF_DIB, dibOf(blue)}},
         pixelsOf(blue)},
        {"a BMP file claimed to be PNG alone", {{pngFormat(), fileBytes(red)}}, {}},
        {"a PNG claimed to be a DIB", {{CF_DIB, pngOf(red)}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // place() empties the clipboard first, so nothing of the previous case is left to be read.
        place(c.formats);
        EXPECT_EQ(pixelsOf(win32::readClipboardPicture().image), c.expected);
    }
}

TEST_F(ClipboardPaste, ADibV5WithAlphaIsComposedOverWhite) {
    // Channels of 0 and 255 give exact results: 255 - 255 * alpha / 255 for 0.
    place({{CF_DIBV5, dibV5WithAlpha({{0, 0, 0, 255},
                                      {0, 0, 0, 0},
                                      {0, 0, 0, 51},
                                      {255, 0, 0, 153},
                                      {0, 255, 255, 255}})}});
    // The input is blue, green, red, alpha and the result red, green, blue. Alpha 51 over black
    // gives 255 - 51 = 204 in each channel. Blue at alpha 153 keeps blue at 255 while the other
    // two become 255 - 153 = 102.
    EXPECT_EQ(pixelsOf(win32::readClipboardPicture().image),
              (std::vector<Rgb>{
                  {0, 0, 0}, {255, 255, 255}, {204, 204, 204}, {102, 102, 255}, {255, 255, 0}}));
}

// Whether another thread, as another program would, can open the clipboard at
// each moment decoding starts (the decoder's factory is made). Through a window
// of its own: Wine lets a second opener with the same window (none) in.
struct DecodeMoments {
    int decodes = 0;
    int clipboardBusy = 0;
} moments;

using CoCreateInstanceCall = HRESULT(WINAPI*)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);
// The replacement is a plain function and can hold no state, so the real entry point is kept here;
// it must be set before the paste makes its first call.
CoCreateInstanceCall realCoCreateInstance = nullptr;

HRESULT WINAPI recordingCoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid,
                                         LPVOID* out) {
    // Counts each object made through this import, whatever its class.
    ++moments.decodes;
    std::thread other([] {
        // The window is made and destroyed on the probing thread, since DestroyWindow works only
        // from the thread that created the window.
        HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        nullptr, nullptr);
        if (::OpenClipboard(window))
            ::CloseClipboard();
        else
            ++moments.clipboardBusy;
        ::DestroyWindow(window);
    });
    // Joining finishes the probe before the decoder is made, so the answer describes this moment
    // and the plain counters need no atomics.
    other.join();
    return realCoCreateInstance(clsid, outer, context, iid, out);
}

TEST_F(ClipboardPaste, ClosesTheClipboardBeforeDecoding) {
    const ImageBytes red = solidBmp(kRed);
    Bytes cutPng = pngOf(red);
    cutPng.resize(cutPng.size() / 2);
    // The cut PNG fails, so the DIB after it is decoded too.
    place({{pngFormat(), cutPng}, {CF_DIB, dibOf(solidBmp(kBlue))}});
    // The counters are global, so they start from zero for this test.
    moments = {};
    test_imports::Redirect<CoCreateInstanceCall> redirect("ole32.dll", "CoCreateInstance",
                                                          recordingCoCreateInstance);
    ASSERT_TRUE(redirect.active());
    realCoCreateInstance = redirect.original;
    EXPECT_EQ(pixelsOf(win32::readClipboardPicture().image), pixelsOf(solidBmp(kBlue)));
    // Without this, a paste that decoded nothing would pass the next check with nothing probed. At
    // least two are expected, one for the cut PNG and one for the DIB.
    EXPECT_GE(moments.decodes, 2);
    EXPECT_EQ(moments.clipboardBusy, 0);
}

// Another program's word on its block's size: larger than any picture needs.
using GlobalSizeCall = SIZE_T(WINAPI*)(HGLOBAL);
using GlobalLockCall = LPVOID(WINAPI*)(HGLOBAL);
GlobalLockCall realGlobalLock = nullptr;
int blocksLocked = 0;

// Reports one byte over the limit for whatever block is asked about.
SIZE_T WINAPI absurdGlobalSize(HGLOBAL) {
    return static_cast<SIZE_T>(kLargestPictureFile + 1);
}

LPVOID WINAPI countingGlobalLock(HGLOBAL memory) {
    ++blocksLocked;
    return realGlobalLock(memory);
}

TEST_F(ClipboardPaste, ABlockLargerThanAnyPictureIsNotCopied) {
    // The blocks are placed before the redirects, so place() locks them unhindered and uncounted.
    // Both hold good pictures: an empty result can then come only from the size reported.
    place({{pngFormat(), pngOf(solidBmp(kRed))}, {CF_DIB, dibOf(solidBmp(kBlue))}});
    test_imports::Redirect<GlobalSizeCall> size("kernel32.dll", "GlobalSize", absurdGlobalSize);
    test_imports::Redirect<GlobalLockCall> lock("kernel32.dll", "GlobalLock", countingGlobalLock);
    ASSERT_TRUE(size.active());
    ASSERT_TRUE(lock.active());
    realGlobalLock = lock.original;
    blocksLocked = 0;
    EXPECT_TRUE(win32::readClipboardPicture().image.empty());
    EXPECT_EQ(blocksLocked, 0) << "no byte of a block that size is looked at";
}

// ---- Copied files ----------------------------------------------------------------

std::atomic<std::uint64_t> bytesRead{0};
using ReadFileCall = BOOL(WINAPI*)(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);
ReadFileCall realReadFile = nullptr;

// Counts what was really delivered, after the call, not what was asked for. The total is atomic,
// so reads made on a thread other than the test's are counted correctly too.
BOOL WINAPI countingReadFile(HANDLE file, LPVOID into, DWORD asked, LPDWORD got,
                             LPOVERLAPPED overlapped) {
    BOOL read = realReadFile(file, into, asked, got, overlapped);
    if (read && got) bytesRead += *got;
    return read;
}

std::wstring tempFolder() {
    wchar_t path[MAX_PATH]{};
    ::GetTempPathW(MAX_PATH, path);
    // The process id keeps test processes running at once in separate folders. The closing
    // backslash lets callers append a bare file name.
    std::wstring folder =
        std::wstring(path) + L"huyouxing-paste-" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// Writes `start` and, when `size` is larger, extends the file to it without
// writing the rest (a sparse file on the rig's disk).
void writeFile(const std::wstring& path, const Bytes& start, std::uint64_t size) {
    // Share mode 0 keeps others from opening the file while this handle is open; it closes when
    // the function returns, before the paste reads it.
    win32::unique_file file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file);
    DWORD written = 0;
    ASSERT_TRUE(
        ::WriteFile(file.get(), start.data(), static_cast<DWORD>(start.size()), &written, nullptr));
    // A `size` of 0, the default in CopiedFiles::file, leaves the file at exactly `start`.
    if (size > start.size()) {
        LARGE_INTEGER end{};
        end.QuadPart = static_cast<LONGLONG>(size);
        ASSERT_TRUE(::SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN));
        ASSERT_TRUE(::SetEndOfFile(file.get()));
    }
}

// wchar_t is 16 bits on Windows, so units are copied one to one and surrogate pairs stay intact.
std::u16string u16(const std::wstring& text) {
    return std::u16string(text.begin(), text.end());
}

class CopiedFiles : public ClipboardPaste {
  protected:
    void SetUp() override {
        ClipboardPaste::SetUp();
        folder_ = tempFolder();
    }
    void TearDown() override {
        // RemoveDirectoryW removes only an empty folder, so the files go first.
        for (const std::wstring& name : written_) ::DeleteFileW((folder_ + name).c_str());
        ::RemoveDirectoryW(folder_.c_str());
        ClipboardPaste::TearDown();
    }
    std::wstring file(const std::wstring& name, const Bytes& start, std::uint64_t size = 0) {
        writeFile(folder_ + name, start, size);
        written_.push_back(name);
        return folder_ + name;
    }
    void copyFiles(const std::vector<std::wstring>& paths) {
        std::vector<std::u16string> names;
        for (const std::wstring& path : paths) names.push_back(u16(path));
        place({{CF_HDROP, test_drop::wideBlock(names)}});
    }

    std::wstring folder_;
    std::vector<std::wstring> written_;
};

TEST_F(CopiedFiles, OnlyPicturesAreReadPastTheirFirstBytes) {
    const Bytes red = pngOf(solidBmp(kRed));
    const Bytes blue = fileBytes(solidBmp(kBlue));
    const std::wstring redPng = file(L"red.png", red);
    const std::wstring blueBmp = file(L"blue.bmp", blue);
    // 64 << 20 is 64 MiB, so reading the whole file would far exceed the case's limit.
    const std::wstring video = file(L"film.mp4", {0, 0, 0, 0x18, 'f', 't', 'y', 'p'}, 64 << 20);
    const std::wstring notPicture =
        file(L"notes.png", {'j', 'u', 's', 't', ' ', 't', 'e', 'x', 't'}, 1 << 20);
    // A PNG's signature on a file larger than any picture this program takes.
    const std::wstring huge =
        file(L"huge.png", Bytes(red.begin(), red.begin() + 8), kLargestPictureFile + 1);
    // The signature and the IHDR chunk take 8 + 25 = 33 bytes, so 40 bytes end inside the next
    // chunk: recognised as a PNG, yet not decodable.
    Bytes brokenPng(red.begin(), red.begin() + 40);
    const std::wstring broken = file(L"broken.png", brokenPng);
    const std::wstring missing = folder_ + L"missing.png";

    const std::uint64_t firstBytes = kPictureSignatureBytes;
    const struct {
        const char* name;
        std::vector<std::wstring> files;
        std::vector<Rgb> expected;
        // An upper limit on the bytes read. A file rejected by its start may cost the signature's
        // length; a missing file, a folder or one that is too large costs nothing. In the last
        // case only the video and the text are looked into, hence 2 * firstBytes. A picture is
        // allowed its own size once, so its signature must not be read twice.
        std::uint64_t mostRead;
    } cases[] = {
        {"a big video, then a picture",
         {video, redPng},
         pixelsOf(solidBmp(kRed)),
         firstBytes + red.size()},
        {"missing, text named as a picture, then a picture",
         {missing, notPicture, blueBmp},
         pixelsOf(solidBmp(kBlue)),
         firstBytes + blue.size()},
        {"a file too large for a picture, then a picture",
         {huge, blueBmp},
         pixelsOf(solidBmp(kBlue)),
         blue.size()},
        {"a picture that does not decode, then a picture",
         {broken, redPng},
         pixelsOf(solidBmp(kRed)),
         brokenPng.size() + red.size()},
        {"a folder, then a picture", {folder_, redPng}, pixelsOf(solidBmp(kRed)), red.size()},
        {"no picture at all", {video, notPicture, missing, huge}, {}, 2 * firstBytes},
    };
    test_imports::Redirect<ReadFileCall> redirect("kernel32.dll", "ReadFile", countingReadFile);
    ASSERT_TRUE(redirect.active());
    realReadFile = redirect.original;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        copyFiles(c.files);
        // Reset just before the paste, so each case is measured alone.
        bytesRead = 0;
        EXPECT_EQ(pixelsOf(win32::readClipboardPicture().image), c.expected);
        EXPECT_LE(bytesRead.load(), c.mostRead);
    }
}

// A path that does not answer, as an offline server's does: CreateFileW waits
// until the call is cancelled, as the system's redirector would let it.
struct Unanswering {
    // `waiting` is the number of calls blocked right now, `cancelled` the number of cancellations
    // so far. Both are atomic because the blocked call and the test run on different threads.
    std::atomic<int> waiting{0};
    std::atomic<int> cancelled{0};
    HANDLE cancel = nullptr;
} unanswering;

using CreateFileCall = HANDLE(WINAPI*)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD,
                                       HANDLE);
CreateFileCall realCreateFile = nullptr;

HANDLE WINAPI unansweringCreateFile(LPCWSTR name, DWORD access, DWORD share,
                                    LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                                    HANDLE model) {
    if (std::wcsncmp(name, L"\\\\offline\\", 10) != 0)
        return realCreateFile(name, access, share, security, disposition, flags, model);
    // The wait below is limited to 20 seconds, so the thread ends even if no cancellation arrives.
    ++unanswering.waiting;
    ::WaitForSingleObject(unanswering.cancel, 20000);
    --unanswering.waiting;
    ::SetLastError(ERROR_OPERATION_ABORTED);
    return INVALID_HANDLE_VALUE;
}

using CancelCall = BOOL(WINAPI*)(HANDLE);

// Ignores which thread is meant and releases whatever waits on the event.
BOOL WINAPI cancellingSynchronousIo(HANDLE) {
    ++unanswering.cancelled;
    ::SetEvent(unanswering.cancel);
    return TRUE;
}

TEST_F(CopiedFiles, APathThatDoesNotAnswerIsGivenUpWithinSeconds) {
    const std::wstring redPng = file(L"red.png", pngOf(solidBmp(kRed)));
    // Manual reset: once set it stays set, so a cancellation that comes just before the wait is
    // not lost.
    unanswering.cancel = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(unanswering.cancel, nullptr);
    test_imports::Redirect<CreateFileCall> open("kernel32.dll", "CreateFileW",
                                                unansweringCreateFile);
    test_imports::Redirect<CancelCall> cancel("kernel32.dll", "CancelSynchronousIo",
                                              cancellingSynchronousIo);
    ASSERT_TRUE(open.active());
    ASSERT_TRUE(cancel.active());
    realCreateFile = open.original;

    // A good picture follows the dead path, yet the test expects no image: giving up ends the
    // whole paste and does not move on to the next file.
    copyFiles({L"\\\\offline\\share\\picture.png", redPng});
    // Another program's message to the window, sent during the wait.
    std::atomic<bool> answered{false};
    // Sent after one second with a 500 ms limit, so it must be answered by about 1.5 seconds, well
    // within the wait. The window's thread is the one pasting, so it has to let sent messages in
    // meanwhile. Success is the function's own return value, as the text length itself is 0.
    std::thread sender([&] {
        ::Sleep(1000);
        DWORD_PTR result = 0;
        answered =
            ::SendMessageTimeoutW(owner_, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 500, &result) != 0;
    });
    ULONGLONG started = ::GetTickCount64();
    EXPECT_TRUE(win32::readClipboardPicture().image.empty());
    // Taken before the join, so the sender's time is not counted.
    ULONGLONG waited = ::GetTickCount64() - started;
    sender.join();
    EXPECT_TRUE(answered) << "what is sent to the thread is answered while it waits";
    // Giving up at once fails the lower limit; sitting out the 20 seconds fails the upper one.
    EXPECT_GE(waited, 2900u);
    EXPECT_LT(waited, 4500u);
    EXPECT_EQ(unanswering.cancelled.load(), 1);
    // The abandoned thread ends once its call returns.
    for (int i = 0; i < 200 && unanswering.waiting.load() != 0; ++i) ::Sleep(10);
    // The loop above allows up to 200 * 10 ms = 2 seconds. The event is closed after that, because
    // the abandoned call may still be waiting on it.
    EXPECT_EQ(unanswering.waiting.load(), 0);
    ::CloseHandle(unanswering.cancel);
}

}  // namespace
