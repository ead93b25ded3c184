#include "platform/win32/recognition/windows_runtime.h"

#include "platform/win32/foundation/system_functions.h"

namespace win32::winrt {

bool runtimePresent() {
    return roInitialize.get() && roGetActivationFactory.get() && windowsCreateString.get() &&
           windowsDeleteString.get() && windowsGetStringRawBuffer.get();
}

HRESULT enterRuntime() {
    auto* initialize = roInitialize.get();
    if (!initialize) return REGDB_E_CLASSNOTREG;
    static const HRESULT entered = initialize(RoInitType::singleThreaded);
    // A thread already in a single-threaded apartment (OLE's, for drops) is
    // told so and is in the runtime all the same.
    return entered == RPC_E_CHANGED_MODE || entered == S_FALSE ? S_OK : entered;
}

unique_hstring makeString(std::wstring_view text) {
    unique_hstring made;
    if (auto* create = windowsCreateString.get())
        create(text.data(), static_cast<UINT32>(text.size()), made.put());
    return made;
}

std::wstring textOf(HSTRING string) {
    auto* raw = windowsGetStringRawBuffer.get();
    if (!string || !raw) return {};
    UINT32 length = 0;
    const wchar_t* text = raw(string, &length);
    return text ? std::wstring(text, length) : std::wstring();
}

HRESULT activationFactory(const wchar_t* className, REFIID iid, void** factory) {
    *factory = nullptr;
    if (!runtimePresent()) return REGDB_E_CLASSNOTREG;
    if (HRESULT entered = enterRuntime(); FAILED(entered)) return entered;
    unique_hstring name = makeString(className);
    if (!name.get()) return E_OUTOFMEMORY;
    return roGetActivationFactory.get()(name.get(), iid, factory);
}

}  // namespace win32::winrt
