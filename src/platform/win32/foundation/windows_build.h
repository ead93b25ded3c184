#pragma once

#include <cstdint>

namespace win32 {

// The system's build number as the kernel reports it (RtlGetVersion), which,
// unlike GetVersionEx, does not depend on the exe's manifest; 0 if unknown.
std::uint32_t windowsBuild();

}  // namespace win32
