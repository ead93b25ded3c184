#pragma once

#include <string_view>

namespace win32 {

// Reports a fatal platform error and ends the process with exit code -1; the
// exit handler does not run.
[[noreturn]] void fatalError(std::wstring_view what);

// As fatalError, naming the failed call and GetLastError's reason.
[[noreturn]] void fatalLastError(std::wstring_view call);

}  // namespace win32
