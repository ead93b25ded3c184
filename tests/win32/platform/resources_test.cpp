// Reads the resources back out of the built huyouxing-screenshot.exe, whose
// path is the last command-line argument.

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "../../../resources/resource_ids.h"
#include "platform/win32/foundation/unique_handles.h"

namespace {

using unique_module =
    win32::UniqueHandle<HMODULE, win32::NullInvalidTraits<HMODULE, ::FreeLibrary>>;
using unique_argv = win32::UniqueHandle<LPWSTR*, win32::NullInvalidTraits<LPWSTR*, ::LocalFree>>;
using unique_icon = win32::UniqueHandle<HICON, win32::NullInvalidTraits<HICON, ::DestroyIcon>>;

// Windows splits the raw command line by its own quoting rules, so a path with spaces stays one
// argument. A count of 1 means only the test program's own name was given, and the empty result
// makes SetUp fail. The text is copied into the returned string before the argument block is
// freed.
std::wstring executablePath() {
    int count = 0;
    unique_argv arguments(::CommandLineToArgvW(::GetCommandLineW(), &count));
    if (!arguments || count < 2) return {};
    return arguments.get()[count - 1];
}

// The version block as GetFileVersionInfoW gives it.
class VersionBlock {
  public:
    // Either failure, no version data or a failed read, leaves data_ empty, so loaded() is the one
    // thing a caller has to check before querying.
    explicit VersionBlock(const std::wstring& path) {
        DWORD ignored = 0;
        DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
        if (size == 0) return;
        data_.resize(size);
        if (!::GetFileVersionInfoW(path.c_str(), 0, size, data_.data())) data_.clear();
    }

    bool loaded() const { return !data_.empty(); }

    // The result points into data_, so it must not outlive this object. The key of a single
    // backslash names the block's root, where the fixed part lies.
    const VS_FIXEDFILEINFO* fixedInfo() const {
        auto [value, length] = query(L"\\");
        if (!value || length < sizeof(VS_FIXEDFILEINFO)) return nullptr;
        return static_cast<const VS_FIXEDFILEINFO*>(value);
    }

    std::vector<DWORD> translations() const {
        auto [value, length] = query(L"\\VarFileInfo\\Translation");
        if (!value) return {};
        // Each pair takes 4 bytes, the language in the low word and the code page in the high
        // word, so a length of 4 gives one element. The bytes are copied so that the result does
        // not depend on the block's lifetime.
        std::vector<DWORD> pairs(length / sizeof(DWORD));
        std::memcpy(pairs.data(), value, pairs.size() * sizeof(DWORD));
        return pairs;
    }

    // False when the block has no such value.
    bool string(std::wstring_view block, std::wstring_view name, std::wstring& text) const {
        // For block 080404B0 and name FileVersion the key becomes
        // \StringFileInfo\080404B0\FileVersion. When the lookup fails, text keeps its old value.
        std::wstring key = L"\\StringFileInfo\\" + std::wstring(block) + L"\\" + std::wstring(name);
        auto [value, length] = query(key.c_str());
        if (!value) return false;
        std::wstring_view found(static_cast<const wchar_t*>(value), length);
        while (!found.empty() && found.back() == L'\0') found.remove_suffix(1);
        text = found;
        return true;
    }

  private:
    // The returned pointer leads into data_. The unit of the length depends on the key: bytes for
    // the fixed part and the translations, characters for strings.
    std::pair<void*, UINT> query(const wchar_t* key) const {
        void* value = nullptr;
        UINT length = 0;
        auto* data = const_cast<unsigned char*>(data_.data());
        if (!::VerQueryValueW(data, key, &value, &length)) return {nullptr, 0};
        return {value, length};
    }

    std::vector<unsigned char> data_;
};

// The raw bytes of one resource of a module loaded as data.
std::string_view resourceBytes(HMODULE module, const wchar_t* name, const wchar_t* type) {
    // The view owns nothing: the bytes belong to the loaded module and last until it is freed.
    // Each failing step gives an empty view, which callers catch by checking the size.
    HRSRC found = ::FindResourceW(module, name, type);
    if (!found) return {};
    HGLOBAL loaded = ::LoadResource(module, found);
    if (!loaded) return {};
    const void* bytes = ::LockResource(loaded);
    if (!bytes) return {};
    return {static_cast<const char*>(bytes), ::SizeofResource(module, found)};
}

BOOL CALLBACK countName(HMODULE, LPCWSTR, LPWSTR, LONG_PTR count) {
    // The enumeration passes its last argument through unchanged, here the address of the counter
    // in resourceCount. Returning TRUE keeps it going to the next name.
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// The result is 0 both when the module has no resource of this type and when the enumeration
// fails.
int resourceCount(HMODULE module, const wchar_t* type) {
    int count = 0;
    ::EnumResourceNamesW(module, type, countName, reinterpret_cast<LONG_PTR>(&count));
    return count;
}

#pragma pack(push, 2)
struct IconGroupHeader {
    WORD reserved;
    WORD type;
    WORD count;
};
// The stored entry is 14 bytes long. Without the 2-byte packing the DWORD would make the compiler
// round the struct up to 16, and the exact size check on the group would fail.
struct IconGroupEntry {
    BYTE width;
    BYTE height;
    BYTE colourCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytesInResource;
    // The number under which the image itself is stored as a separate RT_ICON resource.
    WORD id;
};
#pragma pack(pop)

constexpr int kIconWidth = 32;
constexpr int kIconHeight = 31;
// A palette entry takes 4 bytes, so the image size comes to 40 + 1024 + 992 + 124 = 2180 bytes. A
// colour row of 32 bytes and a mask row of 32 bits already end on a 4-byte boundary.
constexpr std::size_t kPaletteEntries = 256;
// Header, palette, 8-bit colour rows and 1-bit mask rows, each row padded to 4 bytes.
constexpr std::size_t kIconImageSize = sizeof(BITMAPINFOHEADER) +
                                       kPaletteEntries * sizeof(RGBQUAD) + 32 * kIconHeight +
                                       4 * kIconHeight;

class ResourcesTest : public ::testing::Test {
  protected:
    // A failed assertion here keeps the test body from running, so the tests use path_ and module_
    // without checking them again.
    void SetUp() override {
        path_ = executablePath();
        ASSERT_FALSE(path_.empty()) << "pass the program's path as the last argument";
        // Loading as data maps the file for its resources only: none of the program's code runs
        // and its imports are not resolved.
        module_.reset(::LoadLibraryExW(path_.c_str(), nullptr,
                                       LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
        ASSERT_TRUE(module_) << "cannot load the program, error " << ::GetLastError();
    }

    std::wstring path_;
    unique_module module_;
};

TEST_F(ResourcesTest, FixedVersionIsOneZeroZeroZero) {
    VersionBlock version(path_);
    ASSERT_TRUE(version.loaded());
    const VS_FIXEDFILEINFO* fixed = version.fixedInfo();
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // MAKELONG takes the low word first, so this is 0x00010000: major 1, minor 0. The LS field
    // holds the last two parts of the version.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 1));
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(0, 1));
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST_F(ResourcesTest, OnlyTranslationIsSimplifiedChineseUnicode) {
    VersionBlock version(path_);
    ASSERT_TRUE(version.loaded());
    std::vector<DWORD> translations = version.translations();
    ASSERT_EQ(translations.size(), 1u);
    // Code page 1200 is 04B0 in hexadecimal. Language and code page together spell 080404B0, the
    // block name under which the strings are looked up in the next test.
    EXPECT_EQ(LOWORD(translations[0]), 0x0804);
    EXPECT_EQ(HIWORD(translations[0]), 1200);
}

TEST_F(ResourcesTest, VersionStringsReadBackExactly) {
    struct Case {
        std::wstring_view name;
        std::wstring_view expected;
    };
    const Case cases[] = {
        {L"FileVersion", L"1.0.0.0"},
        {L"ProductVersion", L"1.0.0.0"},
        {L"FileDescription", L"琥柚星截图软件工具V1.0"},
        {L"ProductName", L"琥柚星截图软件工具V1.0"},
        {L"OriginalFilename", L"huyouxing-screenshot.exe"},
        {L"InternalName", L"huyouxing-screenshot"},
    };
    VersionBlock version(path_);
    ASSERT_TRUE(version.loaded());
    for (const Case& c : cases) {
        // Copying unit by unit into a narrow string works because the value names are plain ASCII.
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        std::wstring text;
        ASSERT_TRUE(version.string(L"080404B0", c.name, text));
        EXPECT_EQ(text, c.expected);
        EXPECT_FALSE(version.string(L"040904B0", c.name, text)) << "an English block as well";
    }
}

TEST_F(ResourcesTest, IconGroupHoldsOne32By31ImageOf256Colours) {
    std::string_view group = resourceBytes(module_.get(), MAKEINTRESOURCEW(IDI_APP_ICON),
                                           MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */);
    ASSERT_GE(group.size(), sizeof(IconGroupHeader));
    IconGroupHeader header{};
    std::memcpy(&header, group.data(), sizeof header);
    // Type 1 marks icons; a cursor group has 2.
    EXPECT_EQ(header.type, 1);
    ASSERT_EQ(header.count, 1);
    // With one image the group is 6 + 14 = 20 bytes. The assertion also guarantees that the copy
    // of the entry below stays inside the resource.
    ASSERT_EQ(group.size(), sizeof(IconGroupHeader) + sizeof(IconGroupEntry));
    IconGroupEntry entry{};
    std::memcpy(&entry, group.data() + sizeof header, sizeof entry);
    EXPECT_EQ(entry.width, kIconWidth);
    EXPECT_EQ(entry.height, kIconHeight);
    EXPECT_EQ(entry.colourCount, 0) << "0 stands for 256 colours";
    EXPECT_EQ(entry.planes, 1);
    EXPECT_EQ(entry.bitCount, 8);
    EXPECT_EQ(entry.bytesInResource, kIconImageSize);

    std::string_view image =
        resourceBytes(module_.get(), MAKEINTRESOURCEW(entry.id), MAKEINTRESOURCEW(3) /* RT_ICON */);
    ASSERT_EQ(image.size(), kIconImageSize) << "header, 256-entry palette, pixels and AND mask";
    BITMAPINFOHEADER bitmap{};
    std::memcpy(&bitmap, image.data(), sizeof bitmap);
    EXPECT_EQ(bitmap.biSize, sizeof(BITMAPINFOHEADER));
    EXPECT_EQ(bitmap.biWidth, kIconWidth);
    EXPECT_EQ(bitmap.biHeight, 2 * kIconHeight) << "colour rows plus mask rows";
    EXPECT_EQ(bitmap.biBitCount, 8);
    EXPECT_EQ(bitmap.biCompression, static_cast<DWORD>(BI_RGB));
    // With 8 bits per pixel, 0 means the full palette of 256 entries, so both values describe the
    // same layout.
    EXPECT_TRUE(bitmap.biClrUsed == 0 || bitmap.biClrUsed == kPaletteEntries) << bitmap.biClrUsed;
}

// Takes the path by which the system gets an icon, choosing an image from the group and building a
// handle from it, where the test above reads the stored bytes.
TEST_F(ResourcesTest, IconImageLoadsAs32By31) {
    std::string_view group = resourceBytes(module_.get(), MAKEINTRESOURCEW(IDI_APP_ICON),
                                           MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */);
    ASSERT_GE(group.size(), sizeof(IconGroupHeader));
    auto* directory = reinterpret_cast<BYTE*>(const_cast<char*>(group.data()));
    // Picks the id of the image that fits the wanted size best, and gives 0 on failure.
    int id = ::LookupIconIdFromDirectoryEx(directory, TRUE, 32, 31, LR_DEFAULTCOLOR);
    ASSERT_NE(id, 0);
    std::string_view image =
        resourceBytes(module_.get(), MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3) /* RT_ICON */);
    ASSERT_FALSE(image.empty());
    // Zero width and height without LR_DEFAULTSIZE keep the resource's own size. Otherwise the
    // system could scale the image, and the size measured below would say nothing about the file.
    unique_icon icon(::CreateIconFromResourceEx(
        reinterpret_cast<BYTE*>(const_cast<char*>(image.data())), static_cast<DWORD>(image.size()),
        TRUE, 0x00030000, 0, 0, LR_DEFAULTCOLOR));
    ASSERT_TRUE(icon);
    ICONINFO info{};
    // GetIconInfo makes new bitmaps that the caller must delete, so both go into owning handles
    // before the next assertion can leave the test.
    ASSERT_TRUE(::GetIconInfo(icon.get(), &info));
    win32::unique_hbitmap colour(info.hbmColor);
    win32::unique_hbitmap mask(info.hbmMask);
    ASSERT_TRUE(colour);
    ASSERT_TRUE(mask);
    BITMAP colourBitmap{};
    ASSERT_NE(::GetObjectW(colour.get(), sizeof colourBitmap, &colourBitmap), 0);
    EXPECT_EQ(colourBitmap.bmWidth, kIconWidth);
    EXPECT_EQ(colourBitmap.bmHeight, kIconHeight);
}

TEST_F(ResourcesTest, ManifestAsksForPerMonitorDpiAndCommonControls6) {
    EXPECT_EQ(resourceCount(module_.get(), MAKEINTRESOURCEW(24) /* RT_MANIFEST */), 1);
    // Resource number 1 is where Windows looks for the manifest of an executable when it starts a
    // process.
    std::string_view manifest =
        resourceBytes(module_.get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /* RT_MANIFEST */);
    ASSERT_FALSE(manifest.empty());
    // The manifest is searched as plain text, so spacing and attribute order count. The leading >
    // and the closing tag pin an element's whole value, while its opening tag may carry a
    // namespace.
    const std::string_view wanted[] = {
        ">PerMonitorV2, PerMonitor</dpiAwareness>",
        ">true/pm</dpiAware>",
        "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
        "publicKeyToken=\"6595b64144ccf1df\"",
        "level=\"asInvoker\"",
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10 and 11
    };
    for (std::string_view text : wanted) {
        EXPECT_NE(manifest.find(text), std::string_view::npos) << text;
    }
    // Without this element the process keeps the system's ANSI code page.
    EXPECT_EQ(manifest.find("activeCodePage"), std::string_view::npos);
}

}  // namespace
