#pragma once

// The little of the Windows Runtime that text recognition needs, reached
// through functions looked up at run time: Windows 7 has none of it.

#include <windows.h>

#include <hstring.h>

#include <string>
#include <string_view>

#include "platform/win32/foundation/unique_handles.h"

namespace win32::winrt {

using win32::unique_hstring;

// Whether this system has the runtime's functions at all.
bool runtimePresent();

// The thread joins the runtime once and stays (as it stays in OLE for drops).
HRESULT enterRuntime();

unique_hstring makeString(std::wstring_view text);
std::wstring textOf(HSTRING string);

// The class's activation factory as `iid`; REGDB_E_CLASSNOTREG where the
// system has no runtime.
HRESULT activationFactory(const wchar_t* className, REFIID iid, void** factory);

}  // namespace win32::winrt
