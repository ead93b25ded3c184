/*
 * Ties the release of Windows resources to scope. Plain handles share the UniqueHandle template,
 * whose Traits argument supplies the empty value, the validity test and the close call; resources
 * whose release needs a second value, such as a window or an id, get a class that stores both. The
 * movable owners empty their source, so one object at a time is responsible for the release.
 * Locals are destroyed in reverse order, so declare an owner after whatever its release depends
 * on.
 */
#pragma once

// One move-only owner per kind of GDI/USER/kernel handle, holding all that its
// release needs.

#include <windows.h>

#include <imm.h>
#include <objbase.h>

#include <utility>

namespace win32 {

// Validity is asked of Traits alone, because some APIs report a missing handle as null and others
// as INVALID_HANDLE_VALUE.
template <typename Handle, typename Traits>
class UniqueHandle {
  public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    ~UniqueHandle() { reset(); }

    // Taking the handle through release() leaves the source invalid, so its destructor closes
    // nothing.
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    Handle get() const { return handle_; }
    explicit operator bool() const { return Traits::isValid(handle_); }

    // Gives up ownership without closing: the caller must close the handle or pass it on, or it
    // leaks.
    Handle release() { return std::exchange(handle_, Traits::invalid()); }
    void reset(Handle handle = Traits::invalid()) {
        // The new value is stored before the old one is closed, so the member does not name a
        // closed handle meanwhile. Pass a handle other than the one already held, which this call
        // closes.
        Handle old = std::exchange(handle_, handle);
        if (Traits::isValid(old)) Traits::close(old);
    }

  private:
    Handle handle_ = Traits::invalid();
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

// A COM interface pointer: released once.
template <typename Interface>
class unique_com {
  public:
    unique_com() = default;
    ~unique_com() { reset(); }
    unique_com(unique_com&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    unique_com& operator=(unique_com&& other) noexcept {
        // Without this check, assigning an object to itself would release the very reference it is
        // about to take.
        if (this != &other) {
            reset();
            pointer_ = std::exchange(other.pointer_, nullptr);
        }
        return *this;
    }
    unique_com(const unique_com&) = delete;
    unique_com& operator=(const unique_com&) = delete;

    // The pointer is lent without AddRef, so use it only while a reference is still held;
    // operator-> does not check for null.
    Interface* get() const { return pointer_; }
    Interface* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }
    // For the out parameter of a call that hands over a new reference.
    Interface** put() {
        // The call overwrites the pointer without looking at it, so a reference still held would
        // leak. If the call then writes nothing, the owner stays empty.
        reset();
        return &pointer_;
    }
    // For calls that return an interface through void**, such as QueryInterface; it drops the held
    // reference as put() does.
    void** putVoid() { return reinterpret_cast<void**>(put()); }
    void reset() {
        if (pointer_) pointer_->Release();
        pointer_ = nullptr;
    }

  private:
    Interface* pointer_ = nullptr;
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

// GlobalLock for one scope.
class unique_global_lock {
  public:
    // Locks the memory without owning it, so the HGLOBAL must stay allocated until this scope
    // ends.
    explicit unique_global_lock(HGLOBAL memory)
        : memory_(memory), data_(memory ? ::GlobalLock(memory) : nullptr) {}
    ~unique_global_lock() {
        if (data_) ::GlobalUnlock(memory_);
    }
    unique_global_lock(const unique_global_lock&) = delete;
    unique_global_lock& operator=(const unique_global_lock&) = delete;

    // Null when the memory was null or the lock failed; check it before reading or writing.
    void* data() const { return data_; }

  private:
    HGLOBAL memory_;
    void* data_;
};

// The clipboard between a successful OpenClipboard and its CloseClipboard.
class unique_clipboard_open {
  public:
    // Starts as not open: the caller calls OpenClipboard itself and then reports the success
    // through opened().
    unique_clipboard_open() = default;
    ~unique_clipboard_open() {
        if (open_) ::CloseClipboard();
    }
    unique_clipboard_open(const unique_clipboard_open&) = delete;
    unique_clipboard_open& operator=(const unique_clipboard_open&) = delete;

    // Call only after OpenClipboard succeeded.
    void opened() { open_ = true; }
    void close() {
        if (open_) ::CloseClipboard();
        // Keeps the destructor from closing the clipboard a second time after an early close().
        open_ = false;
    }

  private:
    bool open_ = false;
};

// A DC obtained with GetDC: released with the window it came from.
class unique_hdc_window {
  public:
    unique_hdc_window() = default;
    // GetDC(nullptr) gives the DC of the whole screen, so a null window is a valid argument and
    // dc_, not window_, tells whether there is something to release.
    explicit unique_hdc_window(HWND window) : window_(window), dc_(::GetDC(window)) {}
    ~unique_hdc_window() { reset(); }
    unique_hdc_window(unique_hdc_window&& other) noexcept
        : window_(std::exchange(other.window_, nullptr)), dc_(std::exchange(other.dc_, nullptr)) {}
    unique_hdc_window& operator=(unique_hdc_window&& other) noexcept {
        if (this != &other) {
            reset();
            window_ = std::exchange(other.window_, nullptr);
            dc_ = std::exchange(other.dc_, nullptr);
        }
        return *this;
    }
    unique_hdc_window(const unique_hdc_window&) = delete;
    unique_hdc_window& operator=(const unique_hdc_window&) = delete;

    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }
    void reset() {
        // ReleaseDC must run on the thread that called GetDC, so do not move the owner to another
        // thread.
        if (dc_) ::ReleaseDC(window_, dc_);
        dc_ = nullptr;
        window_ = nullptr;
    }

  private:
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
};

// A hotkey registered for a window, unregistered with the window and id it holds.
class unique_hotkey {
  public:
    unique_hotkey() = default;
    // Does not register anything: construct it only after RegisterHotKey succeeded for this window
    // and id. A null window means empty, so a hotkey registered without a window cannot be held
    // here.
    unique_hotkey(HWND window, int id) : window_(window), id_(id) {}
    ~unique_hotkey() { reset(); }
    unique_hotkey(unique_hotkey&& other) noexcept
        : window_(std::exchange(other.window_, nullptr)), id_(other.id_) {}
    unique_hotkey& operator=(unique_hotkey&& other) noexcept {
        if (this != &other) {
            reset();
            window_ = std::exchange(other.window_, nullptr);
            id_ = other.id_;
        }
        return *this;
    }
    unique_hotkey(const unique_hotkey&) = delete;
    unique_hotkey& operator=(const unique_hotkey&) = delete;

    void reset() {
        // Windows unregisters a hotkey only for the thread that registered it, so this must run on
        // that thread.
        if (window_) ::UnregisterHotKey(window_, id_);
        window_ = nullptr;
    }
    explicit operator bool() const { return window_ != nullptr; }

  private:
    HWND window_ = nullptr;
    int id_ = 0;
};

// BeginPaint/EndPaint as one scope.
class unique_paint {
  public:
    // For use while handling WM_PAINT. BeginPaint validates the update region; without it the
    // window would go on receiving WM_PAINT.
    explicit unique_paint(HWND window) : window_(window) { ::BeginPaint(window_, &paint_); }
    ~unique_paint() { ::EndPaint(window_, &paint_); }
    unique_paint(const unique_paint&) = delete;
    unique_paint& operator=(const unique_paint&) = delete;

    // Belongs to BeginPaint and is valid until this object ends; do not release it separately.
    HDC dc() const { return paint_.hdc; }
    // The rectangle that needs repainting, in client coordinates.
    const RECT& area() const { return paint_.rcPaint; }

  private:
    HWND window_;
    PAINTSTRUCT paint_{};
};

// Selects an object into a DC and puts the previous one back.
class unique_select_object {
  public:
    unique_select_object() = default;
    // Keeps what SelectObject returned, the only record of the object to put back. Null or
    // HGDI_ERROR means the selection failed, and then nothing is restored.
    unique_select_object(HDC dc, HGDIOBJ object) : dc_(dc), previous_(::SelectObject(dc, object)) {}
    ~unique_select_object() { reset(); }
    unique_select_object(unique_select_object&& other) noexcept
        : dc_(std::exchange(other.dc_, nullptr)),
          previous_(std::exchange(other.previous_, nullptr)) {}
    unique_select_object& operator=(unique_select_object&& other) noexcept {
        if (this != &other) {
            // Puts back the object in the DC held so far before taking over the other owner's DC.
            reset();
            dc_ = std::exchange(other.dc_, nullptr);
            previous_ = std::exchange(other.previous_, nullptr);
        }
        return *this;
    }
    unique_select_object(const unique_select_object&) = delete;
    unique_select_object& operator=(const unique_select_object&) = delete;

    explicit operator bool() const { return previous_ != nullptr && previous_ != HGDI_ERROR; }
    void reset() {
        // The DC must still exist here, and the selected object must not be deleted until this has
        // run, so declare this owner after the owners of both.
        if (dc_ && previous_ && previous_ != HGDI_ERROR) ::SelectObject(dc_, previous_);
        dc_ = nullptr;
        previous_ = nullptr;
    }

  private:
    HDC dc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

// A window's input context, released to the window it came from.
class unique_himc {
  public:
    // The context is null when the window has none; test the object before using get(). Nothing is
    // released in that case.
    explicit unique_himc(HWND window) : window_(window), context_(::ImmGetContext(window)) {}
    ~unique_himc() {
        if (context_) ::ImmReleaseContext(window_, context_);
    }
    unique_himc(const unique_himc&) = delete;
    unique_himc& operator=(const unique_himc&) = delete;

    HIMC get() const { return context_; }
    explicit operator bool() const { return context_ != nullptr; }

  private:
    HWND window_;
    HIMC context_;
};

}  // namespace win32
