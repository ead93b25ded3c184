// PNG encoding and TIFF decoding through WIC and the clipboard, under Wine: a
// TIFF is turned once by its orientation tag, the PNG decodes to
// exactly the BMP's pixels, the clipboard gets the PNG and then the DIB (the
// DIB alone when no PNG can be made), and a clipboard held by another thread
// is waited for, answering what is sent meanwhile, then reported with the
// program holding it.

#include <windows.h>

#include <gtest/gtest.h>
#include <wincodec.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "../../native/tiff_files.h"
#include "image/bmp_encoder.h"
#include "image/bmp_reader.h"
#include "platform/win32/foundation/unique_handles.h"
#include "platform/win32/transfer/clipboard.h"
#include "platform/win32/transfer/image_decoder.h"
#include "platform/win32/transfer/png_encoder.h"
#include "screen_pixels.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using win32::unique_com;

// Every pixel its own colour, so swapped channels or flipped rows show.
ImageBytes distinctBmp(std::int32_t width, std::int32_t height) {
    // The casts wrap at 256: at x = 7, y = 0 red is 10 + 259 = 269, stored as 13. Red climbs
    // quickly along a row and green falls down a column, so a shift in either direction changes
    // the values.
    std::vector<Rgb> grid;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            grid.push_back({static_cast<std::uint8_t>(10 + 37 * x + y),
                            static_cast<std::uint8_t>(200 - 11 * y + x),
                            static_cast<std::uint8_t>(3 * x * y + 90)});
    return encodeBmp24(width, height, grid);
}

// The BMP's pixels as B, G, R rows, top row first, without padding.
Bytes topDownBgr(const ImageBytes& bmp) {
    // Row 0 of the view is the bottom one, so counting y down from height - 1 gives the top row
    // first. The step is the stride but the copy is 3 * width: at width 5 that is 15 bytes out of
    // a 16-byte row.
    Bmp24View view = *readBmp24(bmp.bytes());
    Bytes out;
    for (std::int32_t y = view.height - 1; y >= 0; --y) {
        const std::uint8_t* row = view.bottomRow + view.stride * y;
        out.insert(out.end(), row, row + 3 * view.width);
    }
    return out;
}

// Left at its defaults it stands for a failed decode, which the size and pixel comparisons in the
// tests then show.
struct Decoded {
    UINT width = 0;
    UINT height = 0;
    Bytes bgr;  // top row first
};

// Decodes a PNG with the system's decoder, converted to 24-bit BGR.
Decoded decodePng(const Bytes& png) {
    Decoded decoded;
    unique_com<IWICImagingFactory> factory;
    unique_com<IWICStream> stream;
    unique_com<IWICBitmapDecoder> decoder;
    unique_com<IWICBitmapFrameDecode> frame;
    unique_com<IWICFormatConverter> converter;
    // Each step uses an object made by an earlier one, so the first failure ends the chain. The
    // stream reads the caller's bytes in place rather than copying them, so png has to outlive the
    // decoding; the cast is there because the call takes a non-const pointer, though the memory is
    // only read.
    if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory1, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IWICImagingFactory, factory.putVoid())) ||
        FAILED(factory->CreateStream(stream.put())) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(png.data()),
                                            static_cast<DWORD>(png.size()))) ||
        FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr,
                                                WICDecodeMetadataCacheOnDemand, decoder.put())) ||
        FAILED(decoder->GetFrame(0, frame.put())) ||
        FAILED(frame->GetSize(&decoded.width, &decoded.height)) ||
        FAILED(factory->CreateFormatConverter(converter.put())) ||
        FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat24bppBGR,
                                     WICBitmapDitherTypeNone, nullptr, 0,
                                     WICBitmapPaletteTypeCustom))) {
        return {};
    }
    // Rows are asked for at exactly width * 3 bytes, without padding, to match topDownBgr byte for
    // byte. The product is computed in size_t so that it does not wrap in 32 bits.
    decoded.bgr.resize(static_cast<std::size_t>(decoded.width) * decoded.height * 3);
    if (FAILED(converter->CopyPixels(nullptr, decoded.width * 3,
                                     static_cast<UINT>(decoded.bgr.size()), decoded.bgr.data())))
        return {};
    return decoded;
}

// PNG stores its integers with the high byte first. There is no bounds check here: the caller
// makes sure that at + 3 lies inside the data.
std::uint32_t bigU32(const Bytes& bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

// Holds a COM apartment for the length of one test. As a fixture member it is made before SetUp
// and destroyed after the test body, so interfaces held in the body's locals are released while
// COM is still up. A failed assertion in SetUp keeps the body from running.
class WicTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(apartment_.usable()); }
    win32::unique_com_apartment apartment_;
};

// Widths 1 to 5 cover every row padding of the BMP.
TEST_F(WicTest, PngHoldsExactlyTheBmpPixelsAs24BitRgb) {
    // A row of 3 * width bytes is filled up to a multiple of 4, so widths 1 to 5 have 1, 2, 3, 0
    // and 1 bytes of padding.
    const std::pair<std::int32_t, std::int32_t> sizes[] = {{1, 1}, {2, 3},   {3, 2},  {4, 4},
                                                           {5, 7}, {97, 61}, {640, 3}};
    for (auto [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        ImageBytes bmp = distinctBmp(width, height);
        win32::PngResult png = win32::encodePng24(*readBmp24(bmp.bytes()));
        ASSERT_EQ(png.error, S_OK);
        // The 8-byte signature and the 25-byte IHDR chunk (length 4, type 4, data 13, checksum 4)
        // make 33, which covers the fixed offsets read below, the last being 28.
        ASSERT_GE(png.bytes.size(), 33u);
        const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        ASSERT_EQ(std::memcmp(png.bytes.data(), signature, 8), 0);
        // The chunk's length fills bytes 8 to 11, so its type stands at 12 and its data starts at
        // 16: width, height at 20, bit depth at 24, colour type at 25, interlace at 28.
        ASSERT_EQ(std::memcmp(png.bytes.data() + 12, "IHDR", 4), 0);
        EXPECT_EQ(bigU32(png.bytes, 16), static_cast<std::uint32_t>(width));
        EXPECT_EQ(bigU32(png.bytes, 20), static_cast<std::uint32_t>(height));
        EXPECT_EQ(png.bytes[24], 8) << "bit depth";
        EXPECT_EQ(png.bytes[25], 2) << "colour type: RGB, no alpha, no palette";
        EXPECT_EQ(png.bytes[28], 0) << "interlace";

        Decoded decoded = decodePng(png.bytes);
        EXPECT_EQ(decoded.width, static_cast<UINT>(width));
        EXPECT_EQ(decoded.height, static_cast<UINT>(height));
        EXPECT_EQ(decoded.bgr, topDownBgr(bmp));
    }
}

// ---- Opening a file ------------------------------------------------------------

// The reds of a BMP's pixels as letters, top row first, and its size.
std::string lettersOf(const ImageBytes& bmp, std::int32_t& width, std::int32_t& height) {
    // On failure width and height are left as they were, so callers start them at 0; the returned
    // words match none of the expected letters.
    std::optional<Bmp24View> view = readBmp24(bmp.bytes());
    if (!view) return "no picture";
    width = view->width;
    height = view->height;
    // Pixels are stored blue, green, red, hence the offset of 2 to reach the letter.
    std::string letters;
    for (std::int32_t y = view->height - 1; y >= 0; --y)
        for (std::int32_t x = 0; x < view->width; ++x)
            letters += static_cast<char>(view->bottomRow[view->stride * y + 3 * x + 2]);
    return letters;
}

// Stored as
//   a b c
//   d e f
// and shown upright as the TIFF's orientation tag says, turned once: the
// system's decoder leaves the stored rows alone.
TEST_F(WicTest, ATiffIsTurnedUprightByItsOrientationTag) {
    // The letter travels in the red channel while green and blue stay fixed, so the order of the
    // letters shows where each stored pixel ended up.
    std::vector<Rgb> stored;
    for (char c : std::string("abcdef")) stored.push_back({static_cast<std::uint8_t>(c), 40, 80});
    struct Case {
        std::uint16_t orientation;
        std::int32_t width, height;
        const char* upright;
    };
    // Orientations 5 to 8 swap the sides, so 3 by 2 becomes 2 by 3. For 6, a quarter turn
    // clockwise, each stored column read upwards becomes a row: d a, e b, f c, or "daebfc".
    // Turning twice, or not at all, would give another string.
    const Case cases[] = {
        {1, 3, 2, "abcdef"}, {2, 3, 2, "cbafed"}, {3, 3, 2, "fedcba"}, {4, 3, 2, "defabc"},
        {5, 2, 3, "adbecf"}, {6, 2, 3, "daebfc"}, {7, 2, 3, "fcebda"}, {8, 2, 3, "cfbead"},
    };
    // TIFF comes in both byte orders, and the orientation tag has to be understood in each.
    for (bool bigEndian : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((bigEndian ? "MM " : "II ") + std::to_string(c.orientation));
            win32::DecodeResult decoded =
                win32::decodePicture(tiff_files::rgbTiff(bigEndian, 3, 2, stored, c.orientation));
            ASSERT_EQ(decoded.error, S_OK);
            std::int32_t width = 0, height = 0;
            EXPECT_EQ(lettersOf(decoded.image, width, height), c.upright);
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
        }
    }
    // With no tag written at all, the picture has to come out the same as with orientation 1.
    std::int32_t width = 0, height = 0;
    win32::DecodeResult untagged =
        win32::decodePicture(tiff_files::rgbTiff(false, 3, 2, stored, std::nullopt));
    EXPECT_EQ(lettersOf(untagged.image, width, height), "abcdef") << "no tag: as stored";
}

// ---- The clipboard -----------------------------------------------------------------

using test_screen::clipboardBytes;

// Gives the clipboard a known content, so that a test can tell replaced from left alone. The
// assertions end only this helper, not the test that called it.
void putText(const char* text) {
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ASSERT_TRUE(::EmptyClipboard());
    std::size_t size = std::strlen(text) + 1;
    // SetClipboardData wants movable memory. The terminator is counted in, because clipboardText
    // reads up to it.
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, size);
    {
        // The inner scope unlocks the memory before it is handed over.
        win32::unique_global_lock lock(memory);
        std::memcpy(lock.data(), text, size);
    }
    // Once this succeeds the system owns the memory, so it is not freed here.
    ASSERT_TRUE(::SetClipboardData(CF_TEXT, memory));
    ::CloseClipboard();
}

// Stops at the first NUL, since the memory block may be larger than the text. No text on the
// clipboard reads the same as an empty one.
std::string clipboardText() {
    Bytes bytes = clipboardBytes(CF_TEXT);
    return bytes.empty() ? std::string() : std::string(reinterpret_cast<const char*>(bytes.data()));
}

// A thread that holds the clipboard open for a while, as another program
// might: through a window of its own, or with none, which names no program.
class ClipboardHolder {
  public:
    // Returns once the thread has tried to open the clipboard, so opened() is settled and the hold
    // has begun by the time the caller goes on.
    explicit ClipboardHolder(DWORD holdMs, bool throughWindow = true) {
        thread_ = std::thread([this, holdMs, throughWindow] {
            // The window is made and destroyed on the holding thread, because a window can only be
            // destroyed by the thread that created it. Opening through it lets the system trace
            // the clipboard to a process; a null window leaves nothing to trace.
            HWND window = throughWindow ? ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0,
                                                            HWND_MESSAGE, nullptr, nullptr, nullptr)
                                        : nullptr;
            opened_ = (!throughWindow || window) && ::OpenClipboard(window);
            // Set after opened_, so whoever sees ready_ true also sees the outcome of the opening.
            ready_ = true;
            ::Sleep(holdMs);
            if (opened_) ::CloseClipboard();
            if (window) ::DestroyWindow(window);
        });
        while (!ready_) ::Sleep(1);
    }
    // Blocks until the hold is over, so past the end of a holder's scope the clipboard is free
    // again.
    ~ClipboardHolder() { thread_.join(); }
    bool opened() const { return opened_; }

  private:
    // Started in the constructor's body rather than by an initializer: the two flags are declared
    // after it, and the thread must not touch them before they are initialized.
    std::thread thread_;
    std::atomic<bool> ready_{false};
    std::atomic<bool> opened_{false};
};

class ClipboardTest : public WicTest {
  protected:
    void SetUp() override {
        WicTest::SetUp();
        // A message-only window on the test's own thread, to own the clipboard when a picture is
        // put there.
        owner_ = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                   nullptr);
        ASSERT_NE(owner_, nullptr);
    }
    void TearDown() override { ::DestroyWindow(owner_); }
    HWND owner_ = nullptr;
};

// The enumeration gives formats in the order they were placed, with those the system derives after
// them. If the clipboard can't be opened the list is empty, and positionOf then answers -1.
std::vector<UINT> clipboardFormats() {
    std::vector<UINT> formats;
    if (!::OpenClipboard(nullptr)) return formats;
    for (UINT format = ::EnumClipboardFormats(0); format; format = ::EnumClipboardFormats(format))
        formats.push_back(format);
    ::CloseClipboard();
    return formats;
}

std::ptrdiff_t positionOf(const std::vector<UINT>& formats, UINT format) {
    auto found = std::find(formats.begin(), formats.end(), format);
    return found == formats.end() ? -1 : found - formats.begin();
}

// The holder is a thread of this same process, so the program to be named is the test itself. With
// no separator in the path, npos + 1 wraps to 0 and the whole path is kept.
std::wstring ownFileName() {
    wchar_t path[MAX_PATH]{};
    DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring_view full(path, length);
    return std::wstring(full.substr(full.find_last_of(L"\\/") + 1));
}

// A DIB is the BMP without its 14-byte file header. The clipboard's block may be larger than what
// was put in, so it is checked for at least that size and only the leading bytes are compared.
void expectDibOf(const ImageBytes& bmp) {
    Bytes dib = clipboardBytes(CF_DIB);
    ASSERT_GE(dib.size(), bmp.size() - 14);
    EXPECT_EQ(Bytes(dib.begin(), dib.begin() + (bmp.size() - 14)),
              Bytes(bmp.data() + 14, bmp.data() + bmp.size()));
}

TEST_F(ClipboardTest, HoldsThePngThenTheDibOfTheSamePixels) {
    putText("before");
    ImageBytes bmp = distinctBmp(13, 9);
    ASSERT_EQ(win32::putPictureOnClipboard(owner_, bmp.bytes()).error,
              static_cast<DWORD>(ERROR_SUCCESS));

    expectDibOf(bmp);
    // Registering a name that exists returns the same number, so this finds the format under which
    // the picture was stored.
    UINT pngFormat = ::RegisterClipboardFormatW(L"PNG");
    Bytes png = clipboardBytes(pngFormat);
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(decodePng(png).bgr, topDownBgr(bmp));
    EXPECT_EQ(clipboardText(), "") << "the earlier text is replaced";
    // Readers take the first format they know, so the richer one comes first.
    std::vector<UINT> formats = clipboardFormats();
    // Checked first, because a missing PNG has position -1 and would pass the comparison below.
    ASSERT_GE(positionOf(formats, pngFormat), 0);
    EXPECT_LT(positionOf(formats, pngFormat), positionOf(formats, CF_DIB));
    // The system offers the other bitmap formats from the DIB.
    EXPECT_TRUE(::IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_TRUE(::IsClipboardFormatAvailable(CF_DIBV5));
}

// Takes the place of the PNG encoder through the last parameter of putPictureOnClipboard, to reach
// the path where encoding fails.
win32::PngResult failingEncoder(const Bmp24View&) {
    return {{}, WINCODEC_ERR_COMPONENTNOTFOUND};
}

TEST_F(ClipboardTest, APngThatCannotBeMadeLeavesTheDib) {
    putText("before");
    ImageBytes bmp = distinctBmp(6, 5);
    // The missing PNG is not reported as an error: the copy counts as done with the DIB alone.
    ASSERT_EQ(win32::putPictureOnClipboard(owner_, bmp.bytes(), failingEncoder).error,
              static_cast<DWORD>(ERROR_SUCCESS));
    expectDibOf(bmp);
    EXPECT_FALSE(::IsClipboardFormatAvailable(::RegisterClipboardFormatW(L"PNG")));
    EXPECT_EQ(clipboardText(), "");
}

// Longer than the half second once waited.
TEST_F(ClipboardTest, WaitsForAProgramThatLetsGoWithinTwoSeconds) {
    putText("before");
    ImageBytes bmp = distinctBmp(4, 4);
    ClipboardHolder holder(1200);
    ASSERT_TRUE(holder.opened());
    ULONGLONG started = ::GetTickCount64();
    EXPECT_EQ(win32::putPictureOnClipboard(owner_, bmp.bytes()).error,
              static_cast<DWORD>(ERROR_SUCCESS));
    // The hold began shortly before started was read, so somewhat less than 1200 ms may be
    // measured; 100 ms are allowed for that.
    EXPECT_GE(::GetTickCount64() - started, 1100u);
    EXPECT_FALSE(clipboardBytes(CF_DIB).empty());
}

TEST_F(ClipboardTest, GivesUpAfterTwoSecondsNamingTheHolderAndLeavesTheClipboardAlone) {
    const std::wstring heading = L"无法复制图片到剪贴板\n\n";
    for (bool throughWindow : {true, false}) {
        SCOPED_TRACE(throughWindow ? "held through a window" : "held without a window");
        // Put back in each round. The previous holder has been joined by then, so the clipboard
        // can be opened.
        putText("kept");
        ImageBytes bmp = distinctBmp(4, 4);
        win32::ClipboardResult result;
        ULONGLONG waited = 0;
        {
            // Held for 3000 ms, well past the two seconds of waiting, so giving up is the only way
            // for the call to return early. The scope's end waits out the rest, after which the
            // text can be read back.
            ClipboardHolder holder(3000, throughWindow);
            ASSERT_TRUE(holder.opened());
            ULONGLONG started = ::GetTickCount64();
            result = win32::putPictureOnClipboard(owner_, bmp.bytes());
            waited = ::GetTickCount64() - started;
        }
        EXPECT_NE(result.error, static_cast<DWORD>(ERROR_SUCCESS));
        // The lower bound leaves 50 ms for the coarse tick count; the upper one stays below the
        // 3000 ms hold, so a call that waited for the release would fail it.
        EXPECT_GE(waited, 1950u);
        EXPECT_LT(waited, 2800u);
        EXPECT_EQ(clipboardText(), "kept");
        std::wstring message = win32::describeClipboardFailure(result);
        // rfind from position 0 can match only there, which makes this a test for a prefix.
        EXPECT_EQ(message.rfind(heading, 0), 0u);
        std::wstring named = L"剪贴板正被 " + ownFileName() + L" 占用，请稍后再试。\n\n";
        // With a window the sentence naming the program follows the heading directly, and more
        // text comes after it. Without one no name is known, so that sentence is absent and the
        // heading is followed by other text.
        if (throughWindow) {
            EXPECT_EQ(result.holder, ownFileName());
            EXPECT_EQ(message.find(named), heading.size());
            EXPECT_GT(message.size(), heading.size() + named.size()) << "the system's reason";
        } else {
            EXPECT_EQ(result.holder, L"");
            EXPECT_EQ(message.find(L"占用"), std::wstring::npos);
            EXPECT_GT(message.size(), heading.size()) << "the system's reason";
        }
    }
}

TEST_F(ClipboardTest, NoImageLeavesTheClipboardAlone) {
    putText("kept");
    // Starts like a BMP but is far too short to hold the headers.
    const std::uint8_t notBmp[] = {'B', 'M', 1, 2, 3};
    EXPECT_EQ(win32::putPictureOnClipboard(owner_, {}).error,
              static_cast<DWORD>(ERROR_INVALID_DATA));
    EXPECT_EQ(win32::putPictureOnClipboard(owner_, notBmp).error,
              static_cast<DWORD>(ERROR_INVALID_DATA));
    EXPECT_EQ(clipboardText(), "kept");
}

// A window of this thread that another thread sends a command to while the
// clipboard is waited for: the command reads the clipboard, as one sent by
// another program to a window of this one would.
class SentCommandWindow {
  public:
    static constexpr UINT kReadClipboard = WM_APP + 1;
    static constexpr UINT kPosted = WM_APP + 2;

    // The window belongs to the thread that constructs this object, and messages sent from another
    // thread run only when that thread lets them in. That is what the test measures.
    SentCommandWindow() {
        WNDCLASSW type{};
        type.lpfnWndProc = proc;
        type.hInstance = ::GetModuleHandleW(nullptr);
        type.lpszClassName = L"SentCommandWindow";
        ::RegisterClassW(&type);
        window_ = ::CreateWindowExW(0, type.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                    nullptr, type.hInstance, nullptr);
        // The record is shared by all instances, so each new one starts it afresh.
        state() = {};
    }
    ~SentCommandWindow() { ::DestroyWindow(window_); }
    HWND window() const { return window_; }

    struct State {
        bool read = false;
        bool readPicture = false;
        ULONGLONG readTook = 0;
        int postedBeforeRead = -1;
        int posted = 0;
    };
    // Static because the window procedure has no object to reach its record through.
    static State& state() {
        static State seen;
        return seen;
    }

  private:
    static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        State& seen = state();
        if (message == kPosted) ++seen.posted;
        if (message == kReadClipboard) {
            // Notes how many posted messages had been handled when the sent one arrived; 0 shows
            // that the wait did not dispatch the earlier post.
            seen.postedBeforeRead = seen.posted;
            ULONGLONG started = ::GetTickCount64();
            // Runs inside putPictureOnClipboard's wait on the same thread, which makes it a nested
            // clipboard operation.
            seen.readPicture = !win32::readClipboardPicture().image.empty();
            seen.readTook = ::GetTickCount64() - started;
            seen.read = true;
        }
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    HWND window_ = nullptr;
};

// While it waits for the clipboard, the thread answers what is sent to it
// (before, a sender waited the whole two seconds), but leaves what was posted
// to it for the loop; a clipboard operation that a sent message starts is
// refused at once rather than waiting inside the first one's wait.
TEST_F(ClipboardTest, WhileWaitingAnswersWhatIsSentRefusesANestedReadAndLeavesWhatIsPosted) {
    putText("before");
    ImageBytes bmp = distinctBmp(4, 4);
    SentCommandWindow commands;
    ASSERT_NE(commands.window(), nullptr);
    std::atomic<double> answeredIn = -1;
    win32::ClipboardResult result;
    {
        ClipboardHolder holder(1200);
        ASSERT_TRUE(holder.opened());
        // Posts at about 200 ms and sends at about 300 ms, so the command arrives with some 900 ms
        // of the hold left. The post goes first, so that a wait dispatching everything would
        // handle it before the read.
        std::thread sender([&] {
            ::Sleep(200);
            ::PostMessageW(commands.window(), SentCommandWindow::kPosted, 0, 0);
            ::Sleep(100);
            LARGE_INTEGER frequency{}, before{}, after{};
            ::QueryPerformanceFrequency(&frequency);
            ::QueryPerformanceCounter(&before);
            // The 5000 ms limit keeps a wait that answers nothing from hanging the test.
            DWORD_PTR answer = 0;
            ::SendMessageTimeoutW(commands.window(), SentCommandWindow::kReadClipboard, 0, 0,
                                  SMTO_NORMAL, 5000, &answer);
            ::QueryPerformanceCounter(&after);
            // Counter ticks to milliseconds: 250,000 ticks at 10,000,000 a second are 25.
            answeredIn = (after.QuadPart - before.QuadPart) * 1000.0 / frequency.QuadPart;
        });
        result = win32::putPictureOnClipboard(owner_, bmp.bytes());
        // Joined before answeredIn is read, and while the window it sends to still exists.
        sender.join();
    }
    const SentCommandWindow::State& seen = SentCommandWindow::state();
    EXPECT_EQ(result.error, static_cast<DWORD>(ERROR_SUCCESS)) << "the first one goes on";
    expectDibOf(bmp);
    ASSERT_TRUE(seen.read) << "the sent command ran during the wait";
    EXPECT_LT(answeredIn, 100.0) << "milliseconds the sender waited";
    EXPECT_FALSE(seen.readPicture);
    EXPECT_LT(seen.readTook, 50u) << "refused, not waited for";
    EXPECT_EQ(seen.postedBeforeRead, 0) << "the posted one waits for the loop";
    // Still untouched after the whole wait; only the pump below delivers it, which shows that it
    // was kept and not lost.
    EXPECT_EQ(seen.posted, 0);
    test_screen::pumpMessages();
    EXPECT_EQ(seen.posted, 1);
}

}  // namespace
