#pragma once

// Splits a picture's rows into bands, one per processor up to a few, and works
// on them at once, each on a thread of its own.

#include <functional>

namespace win32 {

struct RowBand {
    int top = 0;
    int bottom = 0;
};

// Calls `work` once per band, the first on this thread; true when every call
// returned true.
bool forEachRowBand(int height, const std::function<bool(RowBand)>& work);

}  // namespace win32
