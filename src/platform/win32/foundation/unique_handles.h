#pragma once

// One move-only owner per kind of GDI/USER/kernel handle, holding all that its
// release needs.

#include <windows.h>

#include <imm.h>
#include <objbase.h>

#include <utility>

#include "platform/win32/foundation/system_functions.h"

namespace win32 {

// Owns `Value`, a handle or a handle with what its release needs, and releases
// it once with Traits::close unless it was handed on. As WIL's owners do, the
// release keeps the thread's last error, so that an owner going out of scope
// after a failed call leaves GetLastError telling of that call.
template <typename Value, typename Traits>
class UniqueHandle {
  public:
    UniqueHandle() = default;
    explicit UniqueHandle(Value value) : value_(value) {}
    ~UniqueHandle() { reset(); }

    UniqueHandle(UniqueHandle&& other) noexcept : value_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    Value get() const { return value_; }
    explicit operator bool() const { return Traits::isValid(value_); }

    Value release() { return std::exchange(value_, Traits::invalid()); }
    void reset(Value value = Traits::invalid()) {
        Value old = std::exchange(value_, value);
        if (!Traits::isValid(old)) return;
        const DWORD lastError = ::GetLastError();
        Traits::close(old);
        ::SetLastError(lastError);
    }

  protected:
    const Value& value() const { return value_; }
    // Where a call that hands over a new value writes it; the old is released first.
    Value* put() {
        reset();
        return &value_;
    }

  private:
    Value value_ = Traits::invalid();
};

// A value whose members are all null when it owns nothing.
template <typename Value>
struct EmptyWhenNull {
    static Value invalid() { return {}; }
};

// Traits for handles whose missing value is null. Close is a template argument, so each alias
// fixes its release function at compile time; what that function returns is dropped.
template <typename Handle, auto Close>
struct NullInvalidTraits {
    static Handle invalid() { return nullptr; }
    static bool isValid(Handle h) { return h != nullptr; }
    static void close(Handle h) { Close(h); }
};

// Takes the generic HGDIOBJ, so one function serves bitmaps, brushes, pens, regions and fonts.
// Deselect the object from its DC before this runs.
inline void deleteGdiObject(HGDIOBJ object) {
    ::DeleteObject(object);
}

using unique_hbitmap = UniqueHandle<HBITMAP, NullInvalidTraits<HBITMAP, deleteGdiObject>>;
using unique_hbrush = UniqueHandle<HBRUSH, NullInvalidTraits<HBRUSH, deleteGdiObject>>;
using unique_hpen = UniqueHandle<HPEN, NullInvalidTraits<HPEN, deleteGdiObject>>;
using unique_hrgn = UniqueHandle<HRGN, NullInvalidTraits<HRGN, deleteGdiObject>>;
using unique_hfont = UniqueHandle<HFONT, NullInvalidTraits<HFONT, deleteGdiObject>>;
using unique_hdc_mem = UniqueHandle<HDC, NullInvalidTraits<HDC, ::DeleteDC>>;
using unique_hmenu = UniqueHandle<HMENU, NullInvalidTraits<HMENU, ::DestroyMenu>>;
using unique_hmodule = UniqueHandle<HMODULE, NullInvalidTraits<HMODULE, ::FreeLibrary>>;
// Kernel objects that are null when missing (events, processes), closed with CloseHandle.
using unique_kernel_handle = UniqueHandle<HANDLE, NullInvalidTraits<HANDLE, ::CloseHandle>>;
using unique_event = unique_kernel_handle;

struct FileHandleTraits {
    static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, not null. Null is refused as well, so
    // neither value reaches CloseHandle.
    static bool isValid(HANDLE h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    static void close(HANDLE h) { ::CloseHandle(h); }
};
using unique_file = UniqueHandle<HANDLE, FileHandleTraits>;

template <typename Interface>
struct ComTraits {
    static Interface* invalid() { return nullptr; }
    static bool isValid(Interface* pointer) { return pointer != nullptr; }
    static void close(Interface* pointer) { pointer->Release(); }
};

// A COM interface pointer: released once.
template <typename Interface>
class unique_com : public UniqueHandle<Interface*, ComTraits<Interface>> {
  public:
    Interface* operator->() const { return this->get(); }
    // For the out parameter of a call that hands over a new reference.
    Interface** put() { return UniqueHandle<Interface*, ComTraits<Interface>>::put(); }
    void** putVoid() { return reinterpret_cast<void**>(put()); }
};

// A string of the Windows Runtime, deleted through the function looked up in
// combase.dll: only a system that has it ever makes one.
inline void deleteRuntimeString(HSTRING string) {
    if (auto* remove = windowsDeleteString.get()) remove(string);
}

class unique_hstring
    : public UniqueHandle<HSTRING, NullInvalidTraits<HSTRING, deleteRuntimeString>> {
  public:
    // For the out parameter of a call that hands over a new string.
    HSTRING* put() { return UniqueHandle::put(); }
};

// CoInitializeEx for one scope; an apartment the thread already has is used
// as it is.
class unique_com_apartment {
  public:
    // Declare this before the unique_com objects of the same scope, so that their interfaces are
    // released while the apartment still exists.
    unique_com_apartment()
        : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~unique_com_apartment() {
        // S_FALSE, for a thread already initialized this way, counts as success and needs its own
        // CoUninitialize. RPC_E_CHANGED_MODE is a failure code and must not be balanced.
        if (SUCCEEDED(result_)) ::CoUninitialize();
    }
    unique_com_apartment(const unique_com_apartment&) = delete;
    unique_com_apartment& operator=(const unique_com_apartment&) = delete;

    // RPC_E_CHANGED_MODE still leaves a usable multithreaded apartment.
    bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }
    HRESULT result() const { return result_; }

  private:
    HRESULT result_;
};

// Memory from GlobalAlloc, freed unless handed over (to the clipboard).
using unique_hglobal = UniqueHandle<HGLOBAL, NullInvalidTraits<HGLOBAL, ::GlobalFree>>;

struct LockedGlobal {
    HGLOBAL memory = nullptr;
    void* data = nullptr;
};
struct LockedGlobalTraits : EmptyWhenNull<LockedGlobal> {
    static bool isValid(const LockedGlobal& lock) { return lock.data != nullptr; }
    static void close(const LockedGlobal& lock) { ::GlobalUnlock(lock.memory); }
};

// GlobalLock for one scope.
class unique_global_lock : public UniqueHandle<LockedGlobal, LockedGlobalTraits> {
  public:
    explicit unique_global_lock(HGLOBAL memory)
        : UniqueHandle({memory, memory ? ::GlobalLock(memory) : nullptr}) {}
    void* data() const { return value().data; }
};

struct ClipboardTraits : EmptyWhenNull<bool> {
    static bool isValid(bool open) { return open; }
    static void close(bool) { ::CloseClipboard(); }
};

// The clipboard between a successful OpenClipboard and its CloseClipboard.
class unique_clipboard_open : public UniqueHandle<bool, ClipboardTraits> {
  public:
    // Call only after OpenClipboard succeeded.
    void opened() { reset(true); }
    void close() { reset(); }
};

struct WindowDc {
    HWND window = nullptr;
    HDC dc = nullptr;
};
struct WindowDcTraits : EmptyWhenNull<WindowDc> {
    static bool isValid(const WindowDc& dc) { return dc.dc != nullptr; }
    static void close(const WindowDc& dc) { ::ReleaseDC(dc.window, dc.dc); }
};

// A DC obtained with GetDC: released with the window it came from.
class unique_hdc_window : public UniqueHandle<WindowDc, WindowDcTraits> {
  public:
    unique_hdc_window() = default;
    explicit unique_hdc_window(HWND window) : UniqueHandle({window, ::GetDC(window)}) {}
    HDC get() const { return value().dc; }
};

struct RegisteredHotkey {
    HWND window = nullptr;
    int id = 0;
};
struct RegisteredHotkeyTraits : EmptyWhenNull<RegisteredHotkey> {
    static bool isValid(const RegisteredHotkey& hotkey) { return hotkey.window != nullptr; }
    static void close(const RegisteredHotkey& hotkey) {
        ::UnregisterHotKey(hotkey.window, hotkey.id);
    }
};

// A hotkey registered for a window, unregistered with the window and id it holds.
class unique_hotkey : public UniqueHandle<RegisteredHotkey, RegisteredHotkeyTraits> {
  public:
    unique_hotkey() = default;
    unique_hotkey(HWND window, int id) : UniqueHandle({window, id}) {}
};

struct Painting {
    HWND window = nullptr;
    PAINTSTRUCT paint{};
};
struct PaintingTraits : EmptyWhenNull<Painting> {
    static bool isValid(const Painting& painting) { return painting.window != nullptr; }
    static void close(const Painting& painting) { ::EndPaint(painting.window, &painting.paint); }
};

// BeginPaint/EndPaint as one scope.
class unique_paint : public UniqueHandle<Painting, PaintingTraits> {
  public:
    explicit unique_paint(HWND window) : UniqueHandle(begin(window)) {}
    HDC dc() const { return value().paint.hdc; }
    const RECT& area() const { return value().paint.rcPaint; }

  private:
    static Painting begin(HWND window) {
        Painting started{window};
        ::BeginPaint(window, &started.paint);
        return started;
    }
};

struct SelectedObject {
    HDC dc = nullptr;
    HGDIOBJ previous = nullptr;
};
struct SelectedObjectTraits : EmptyWhenNull<SelectedObject> {
    static bool isValid(const SelectedObject& selection) {
        return selection.dc && selection.previous && selection.previous != HGDI_ERROR;
    }
    static void close(const SelectedObject& selection) {
        ::SelectObject(selection.dc, selection.previous);
    }
};

// Selects an object into a DC and puts the previous one back.
class unique_select_object : public UniqueHandle<SelectedObject, SelectedObjectTraits> {
  public:
    unique_select_object() = default;
    unique_select_object(HDC dc, HGDIOBJ object) : UniqueHandle({dc, ::SelectObject(dc, object)}) {}
};

struct InputContext {
    HWND window = nullptr;
    HIMC context = nullptr;
};
struct InputContextTraits : EmptyWhenNull<InputContext> {
    static bool isValid(const InputContext& context) { return context.context != nullptr; }
    static void close(const InputContext& context) {
        ::ImmReleaseContext(context.window, context.context);
    }
};

// A window's input context, released to the window it came from.
class unique_himc : public UniqueHandle<InputContext, InputContextTraits> {
  public:
    explicit unique_himc(HWND window) : UniqueHandle({window, ::ImmGetContext(window)}) {}
    HIMC get() const { return value().context; }
};

}  // namespace win32
