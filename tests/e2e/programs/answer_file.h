#pragma once

// The test helpers answer through a file: a pipe would be held open by the
// wineserver that wine starts.

#include <windows.h>

#include <string>

#include "platform/win32/foundation/unique_handles.h"

inline bool writeOut(const wchar_t* path, const std::string& text) {
    win32::unique_file file(::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file &&
           ::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written,
                       nullptr) &&
           written == text.size();
}
