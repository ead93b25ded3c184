/*
 * Copies the file names out of a global memory block, which stays locked only while they are read.
 * readFileDropList parses the bytes, and its wide and ANSI names are joined into one vector.
 */
#include "platform/win32/foundation/dropped_files.h"

#include "platform/file_drop_list.h"
#include "platform/win32/foundation/unique_handles.h"

namespace win32 {

namespace {

// Measures with the first call and fills with the second. An empty name or a failed conversion
// gives an empty string, which droppedFileNames leaves out.
std::wstring fromAnsi(const std::string& name) {
    const int size = static_cast<int>(name.size());
    int length = ::MultiByteToWideChar(CP_ACP, 0, name.data(), size, nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (::MultiByteToWideChar(CP_ACP, 0, name.data(), size, wide.data(), length) != length)
        return {};
    return wide;
}

}  // namespace

std::vector<std::wstring> droppedFileNames(HGLOBAL memory, std::size_t mostNames) {
    unique_global_lock lock(memory);
    if (!lock.data()) return {};
    std::span<const std::uint8_t> block(static_cast<const std::uint8_t*>(lock.data()),
                                        ::GlobalSize(memory));
    FileDropList list = readFileDropList(block, mostNames);
    std::vector<std::wstring> names;
    // Both character types are 16 bits on Windows, so copying unit by unit keeps surrogate pairs.
    for (const std::u16string& name : list.wideNames) names.emplace_back(name.begin(), name.end());
    for (const std::string& name : list.ansiNames)
        if (std::wstring wide = fromAnsi(name); !wide.empty()) names.push_back(std::move(wide));
    return names;
}

}  // namespace win32
