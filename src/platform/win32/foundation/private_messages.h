#pragma once

#include <windows.h>

namespace win32 {

// Messages the runtime posts to its own windows.
inline constexpr UINT kMsgDestroyRequested = WM_APP + 1;
inline constexpr UINT kMsgPresentCanvas = WM_APP + 2;
inline constexpr UINT kMsgNeverPosted = WM_APP + 3;
inline constexpr UINT kMsgCommitTextEntry = WM_APP + 4;
inline constexpr UINT kMsgFileDropped = WM_APP + 5;

}  // namespace win32
