// Reads what Windows itself knows about an installed file, for the package
// scenarios:
//
//   file_facts.exe shortcut OUTFILE LNK   a shortcut's target, arguments, folder and icon,
//                                         through IShellLink
//   file_facts.exe version OUTFILE EXE    an exe's version strings and the images of its
//                                         first icon group (size, colour depth, a hash of
//                                         the bytes)
//
// OUTFILE receives the JSON (UTF-8), or {"error": ...}; the exit code is 0 on success.

#include <shlobj.h>
#include <windows.h>
#include <wrl/client.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "answer_file.h"
#include "platform/win32/foundation/unique_handles.h"

#include "json_text.h"

namespace {

using Microsoft::WRL::ComPtr;

// The text goes in unescaped, so it must hold no quotes or backslashes. wmain recognises a failure
// by this same opening.
std::string error(const char* what) {
    return std::string("{\"error\":\"") + what + "\"}";
}

// The target as the shell opens it, from the shortcut's item list; Wine's
// GetPath reads the ANSI copy of the path, which loses Chinese folder names.
bool targetOf(IShellLinkW* link, wchar_t (&target)[MAX_PATH]) {
    // The shell allocates the item list and the caller frees it; the path is copied into target
    // before that.
    PIDLIST_ABSOLUTE items = nullptr;
    if (FAILED(link->GetIDList(&items)) || items == nullptr) return false;
    bool found = SHGetPathFromIDListW(items, target);
    CoTaskMemFree(items);
    return found;
}

std::string readShortcut(const wchar_t* path) {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return error("CoInitializeEx failed");
    std::string result;
    {
        // The inner block releases both COM pointers before CoUninitialize runs; released later,
        // they would call into COM after it was shut down.
        ComPtr<IShellLinkW> link;
        ComPtr<IPersistFile> file;
        if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_PPV_ARGS(&link))) ||
            FAILED(link.As(&file)) || FAILED(file->Load(path, STGM_READ))) {
            result = error("the shortcut cannot be loaded");
        } else {
            wchar_t target[MAX_PATH] = {}, arguments[1024] = {}, folder[MAX_PATH] = {},
                    icon[MAX_PATH] = {};
            int iconIndex = 0;
            if (!targetOf(link.Get(), target) || FAILED(link->GetArguments(arguments, 1024)) ||
                FAILED(link->GetWorkingDirectory(folder, MAX_PATH)) ||
                FAILED(link->GetIconLocation(icon, MAX_PATH, &iconIndex))) {
                result = error("the shortcut cannot be read");
            } else {
                result = "{\"target\":" + jsonString(target) +
                         ",\"arguments\":" + jsonString(arguments) +
                         ",\"directory\":" + jsonString(folder) + ",\"icon\":" + jsonString(icon) +
                         ",\"icon_index\":" + std::to_string(iconIndex) + "}";
            }
        }
    }
    CoUninitialize();
    return result;
}

// Returns an empty string when there is no usable version block, which readVersion turns into an
// error. A single missing string is no failure and is written as null.
std::string versionStrings(const wchar_t* path) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    std::vector<BYTE> data(size);
    if (size == 0 || !GetFileVersionInfoW(path, 0, size, data.data())) return {};
    struct Translation {
        WORD language, codePage;
    }* translation = nullptr;
    UINT length = 0;
    // The block holds a list of language and code page pairs, of which the first is used. The
    // length is in bytes and must cover at least one pair.
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translation), &length) ||
        length < sizeof(Translation))
        return {};
    wchar_t block[64];
    // The key needs four hex digits for each half: language 0x0409 with code page 0x04b0 gives
    // \StringFileInfo\040904b0\.
    std::swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\", translation->language,
                  translation->codePage);
    std::string out = "{\"translation\":" + std::to_string(translation->language);
    for (const wchar_t* name :
         {L"ProductName", L"FileDescription", L"CompanyName", L"FileVersion", L"ProductVersion"}) {
        wchar_t* value = nullptr;
        UINT chars = 0;
        std::wstring key = std::wstring(block) + name;
        bool found =
            VerQueryValueW(data.data(), key.c_str(), reinterpret_cast<void**>(&value), &chars) &&
            value != nullptr;
        out += ",\"" + toUtf8(name) + "\":" + (found ? jsonString(value) : "null");
    }
    return out + "}";
}

#pragma pack(push, 2)
// Matches the 14-byte entry stored in the resource. With default packing the DWORD would pad the
// struct to 16 bytes, and each entry after the first would be read from the wrong place.
struct GroupIconEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

// Returning FALSE stops the enumeration at the first group. EnumResourceNamesW then reports
// failure, so iconImages looks at the stored name instead of the result.
BOOL CALLBACK firstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) {
    *reinterpret_cast<LPWSTR*>(found) = name;
    return FALSE;
}

std::string iconImages(HMODULE module) {
    LPWSTR group = nullptr;
    EnumResourceNamesW(module, RT_GROUP_ICON, firstName, reinterpret_cast<LONG_PTR>(&group));
    HRSRC found = group ? FindResourceW(module, group, RT_GROUP_ICON) : nullptr;
    const BYTE* directory =
        found ? static_cast<const BYTE*>(LockResource(LoadResource(module, found))) : nullptr;
    if (!directory) return "[]";
    // The directory starts with three WORDs, the last being the image count, so the count is at
    // byte 4 and the entries begin at byte 6.
    WORD count = *reinterpret_cast<const WORD*>(directory + 4);
    const auto* entries = reinterpret_cast<const GroupIconEntry*>(directory + 6);
    std::string out = "[";
    for (WORD i = 0; i < count; ++i) {
        // The group only describes its images; the pixels of each are in a separate RT_ICON
        // resource with the entry's id.
        HRSRC image = FindResourceW(module, MAKEINTRESOURCEW(entries[i].id), RT_ICON);
        const BYTE* bytes =
            image ? static_cast<const BYTE*>(LockResource(LoadResource(module, image))) : nullptr;
        // The size comes from the resource itself, not from the entry. A missing image gives size
        // 0 and the hash's starting value.
        DWORD size = image ? SizeofResource(module, image) : 0;
        std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
        for (DWORD b = 0; bytes && b < size; ++b) hash = (hash ^ bytes[b]) * 1099511628211ull;
        if (i) out += ",";
        // The hash is quoted because many JSON readers keep numbers as doubles, which lose digits
        // of a 64-bit value. A width or height of 256 is stored in its byte as 0 and appears so
        // here.
        out += "{\"width\":" + std::to_string(entries[i].width) +
               ",\"height\":" + std::to_string(entries[i].height) +
               ",\"bits\":" + std::to_string(entries[i].bitCount) +
               ",\"bytes\":" + std::to_string(size) + ",\"hash\":\"" + std::to_string(hash) + "\"}";
    }
    return out + "]";
}

std::string readVersion(const wchar_t* path) {
    std::string strings = versionStrings(path);
    if (strings.empty()) return error("no version block");
    // Loaded as data, the exe's resources can be read without running its code. The handle must
    // last until iconImages returns, as that reads straight from the mapped file.
    win32::unique_hmodule module(
        LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    if (!module) return error("the exe cannot be loaded as data");
    return "{\"strings\":" + strings + ",\"icons\":" + iconImages(module.get()) + "}";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fputs("usage: file_facts shortcut|version OUTFILE PATH\n", stderr);
        return 2;
    }
    std::wstring command = argv[1];
    std::string result = command == L"shortcut"  ? readShortcut(argv[3])
                         : command == L"version" ? readVersion(argv[3])
                                                 : error("bad command line");
    // Errors go to OUTFILE too, with exit code 1; code 3 means that OUTFILE itself could not be
    // written.
    if (!writeOut(argv[2], result)) return 3;
    return result.rfind("{\"error\"", 0) == 0 ? 1 : 0;
}
