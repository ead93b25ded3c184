// Whatever the block, every name taken lies within it: each code unit is read
// back, so AddressSanitizer sees a bad bound, and the names keep their limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/file_drop_list.h"

namespace {

template <typename Names>
std::uint64_t checkedSum(const Names& names) {
    std::uint64_t sum = 0;
    for (const auto& name : names) {
        if (name.empty() || name.size() > 2 * kLongestDroppedName) std::abort();
        for (auto unit : name) {
            if (unit == 0) std::abort();
            sum += static_cast<std::uint64_t>(unit);
        }
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FileDropList list = readFileDropList(std::span<const std::uint8_t>(data, size), 64);
    if (list.size() > 64 || (!list.wideNames.empty() && !list.ansiNames.empty())) std::abort();
    volatile std::uint64_t sink = checkedSum(list.wideNames) + checkedSum(list.ansiNames);
    (void)sink;
    return 0;
}
