/*
 * Turns UTF-16 text into quoted JSON in UTF-8. jsonString converts through toUtf8 first and then
 * escapes byte by byte, which cannot split a character because multi-byte sequences use only bytes
 * from 0x80 up.
 */
#pragma once

// JSON text for what the probe and its hook report.

#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>

inline std::string toUtf8(std::wstring_view text) {
    if (text.empty()) return {};
    int length = static_cast<int>(text.size());
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), size, nullptr, nullptr);
    return out;
}

inline std::string jsonString(std::wstring_view text) {
    std::string out = "\"";
    // Unsigned, because as negative chars the bytes from 0x80 up would count as control
    // characters.
    for (unsigned char c : toUtf8(text)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}
