#include "platform/win32/foundation/error_text.h"

#include <array>
#include <cwctype>
#include <string_view>

namespace win32 {

std::wstring systemReason(DWORD error) {
    std::array<wchar_t, 512> reason{};
    DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                         0, reason.data(), static_cast<DWORD>(reason.size()), nullptr);
    std::wstring_view text(reason.data(), length);
    while (!text.empty() && std::iswspace(text.back())) text.remove_suffix(1);
    if (text.empty()) return L"错误代码 " + std::to_wstring(error);
    return std::wstring(text);
}

}  // namespace win32
