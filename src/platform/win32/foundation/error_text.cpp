/*
 * Builds readable reasons for Win32 errors and HRESULTs. Both public functions ask systemText
 * first and fall back to the number alone when it returns nothing.
 */
#include "platform/win32/foundation/error_text.h"
#include "texts/platform_texts.h"

#include <array>
#include <cstdio>
#include <cwctype>
#include <string_view>

namespace win32 {

namespace {

// The system's message for the code, trimmed; empty when it has none.
std::wstring systemText(DWORD code) {
    std::array<wchar_t, 512> text{};
    // Without arguments to insert, placeholders such as %1 must stay as they are. A failure,
    // including a message too long for the buffer, returns 0 and so gives an empty text.
    DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                         0, text.data(), static_cast<DWORD>(text.size()), nullptr);
    std::wstring_view trimmed(text.data(), length);
    while (!trimmed.empty() && std::iswspace(trimmed.back())) trimmed.remove_suffix(1);
    return std::wstring(trimmed);
}

}  // namespace

std::wstring systemReason(DWORD error) {
    std::wstring text = systemText(error);
    if (text.empty()) return texts::kErrorCode + std::to_wstring(error);
    return text;
}

std::wstring hresultReason(HRESULT error) {
    // The prefix, eight digits and terminator take 11 of the 16 places.
    wchar_t code[16];
    std::swprintf(code, std::size(code), L"0x%08X", static_cast<unsigned>(error));
    std::wstring text = systemText(static_cast<DWORD>(error));
    if (text.empty()) return texts::kErrorCode + std::wstring(code);
    return text + L"（" + code + L"）";
}

}  // namespace win32
