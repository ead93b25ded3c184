#pragma once

// The stand-in recognizer (ocr_stand_in.dll, beside the test) registered as
// Windows registers its own runtime classes, or taken away again.

#include <windows.h>

#include <string>

namespace stand_in {

inline constexpr const wchar_t* kClasses[] = {L"Windows.Media.Ocr.OcrEngine",
                                              L"Windows.Graphics.Imaging.SoftwareBitmap",
                                              L"Windows.Globalization.Language"};
inline constexpr wchar_t kClassKey[] = L"Software\\Microsoft\\WindowsRuntime\\ActivatableClassId\\";

inline std::wstring besideThisTest(const wchar_t* name) {
    wchar_t path[MAX_PATH];
    DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\') + 1) + name;
}

// False when a key could not be made.
inline bool registerStandIn(bool on) {
    for (const wchar_t* name : kClasses) {
        const std::wstring key = std::wstring(kClassKey) + name;
        if (!on) {
            ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str());
            continue;
        }
        HKEY opened = nullptr;
        if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &opened, nullptr) != ERROR_SUCCESS)
            return false;
        const std::wstring dll = besideThisTest(L"ocr_stand_in.dll");
        ::RegSetValueExW(opened, L"DllPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(dll.c_str()),
                         static_cast<DWORD>((dll.size() + 1) * sizeof(wchar_t)));
        ::RegCloseKey(opened);
    }
    return true;
}

// A script for the stand-in in the temporary folder, named in the environment.
inline void useScript(const std::string& orders, const wchar_t* name) {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring path = std::wstring(temp) + name;
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    ::WriteFile(file, orders.data(), static_cast<DWORD>(orders.size()), &written, nullptr);
    ::CloseHandle(file);
    ::SetEnvironmentVariableW(L"HUYOUXING_OCR_SCRIPT", path.c_str());
}

}  // namespace stand_in
