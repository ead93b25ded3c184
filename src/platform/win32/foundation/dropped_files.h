#pragma once

// The file names of a CF_HDROP block (DROPFILES), from the clipboard or a
// drop, read within the block's own size; ANSI names in the system's code page.

#include <windows.h>

#include <string>
#include <vector>

namespace win32 {

// At most `mostNames` names of the DROPFILES block `memory`, in order.
std::vector<std::wstring> droppedFileNames(HGLOBAL memory, std::size_t mostNames);

}  // namespace win32
