#pragma once

// Windows' own text recognizer (Windows 10 and later), in the language of the
// user's profile when it has one, else Chinese, else any installed.

#include <cstdint>

#include "platform/win32/foundation/unique_handles.h"
#include "platform/win32/recognition/ocr_interfaces.h"

namespace win32 {

enum class RecognizerLack {
    none,
    // Windows 7 and 8.1: no such part of the system.
    noRecognizer,
    // No installed language has its recognition part.
    noLanguage,
};

struct Recognizer {
    unique_com<winrt::IOcrEngine> engine;
    std::uint32_t maxDimension = 0;
    RecognizerLack lack = RecognizerLack::none;
    // Why, when the system has the recognizer and still gave none.
    HRESULT error = S_OK;
};

Recognizer openRecognizer();

}  // namespace win32
