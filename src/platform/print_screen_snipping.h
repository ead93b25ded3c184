#pragma once

#include <cstdint>
#include <optional>

// Whether Windows gives PrintScreen to its own screen snipping, and on which
// system, whose settings name the switch differently.
enum class PrintScreenSnipping { off, onWindows10, onWindows11 };

// From the user's setting PrintScreenKeyForSnippingEnabled (1 on, 0 off) and
// the system's build: without the setting it is on from Windows 11 (build 22000).
PrintScreenSnipping printScreenSnipping(std::optional<std::uint32_t> setting,
                                        std::uint32_t windowsBuild);
