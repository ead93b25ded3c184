#pragma once

#include <windows.h>

namespace win32 {

// Binds a C++ object to its HWND on WM_NCCREATE and forwards every message to
// Derived::handleMessage. Derived::onNcDestroy runs last, after the HWND is gone.
template <typename Derived>
class WindowBase {
  public:
    HWND hwnd() const { return hwnd_; }

  protected:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam,
                                       LPARAM lParam) noexcept {
        Derived* self = nullptr;
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
            // Creators pass the WindowBase subobject, which need not be at the
            // start of Derived.
            self = static_cast<Derived*>(static_cast<WindowBase*>(create->lpCreateParams));
            self->hwnd_ = hwnd;
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                                reinterpret_cast<LONG_PTR>(static_cast<WindowBase*>(self)));
        } else {
            self = static_cast<Derived*>(
                reinterpret_cast<WindowBase*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA)));
        }
        if (!self) return ::DefWindowProcW(hwnd, message, wParam, lParam);

        // An exception must not unwind into the system's dispatch.
        static_assert(noexcept(self->handleMessage(message, wParam, lParam)),
                      "handleMessage must be noexcept");
        LRESULT result = self->handleMessage(message, wParam, lParam);
        if (message == WM_NCDESTROY) {
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            self->hwnd_ = nullptr;
            self->onNcDestroy();
        }
        return result;
    }

    LRESULT defaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
        return ::DefWindowProcW(hwnd_, message, wParam, lParam);
    }

    void onNcDestroy() {}

    HWND hwnd_ = nullptr;
};

}  // namespace win32
