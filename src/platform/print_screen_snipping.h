#pragma once

#include <cstdint>
#include <optional>

// Whether Windows gives PrintScreen to its own screen snipping, from the
// user's setting PrintScreenKeyForSnippingEnabled (1 on, 0 off) and the
// system's build: without the setting it is on from Windows 11 (build 22000).
bool printScreenGoesToSnipping(std::optional<std::uint32_t> setting, std::uint32_t windowsBuild);
