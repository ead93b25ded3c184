#pragma once

#include <windows.h>

#include "platform/win32/foundation/unique_handles.h"

// Reads one pixel of the screen. Wine asks the X server for it on the same
// connection that window surfaces are flushed on, so once it returns the X
// server has put every earlier flush on screen.
class XRoundTrip {
  public:
    bool open() {
        screen_ = win32::unique_hdc_window(nullptr);
        pixel_.dc.reset(::CreateCompatibleDC(screen_.get()));
        pixel_.bitmap.reset(::CreateCompatibleBitmap(screen_.get(), 1, 1));
        if (!screen_ || !pixel_.dc || !pixel_.bitmap) return false;
        pixel_.selection = win32::unique_select_object(pixel_.dc.get(), pixel_.bitmap.get());
        return static_cast<bool>(pixel_.selection);
    }
    void wait() { ::BitBlt(pixel_.dc.get(), 0, 0, 1, 1, screen_.get(), 0, 0, SRCCOPY); }

  private:
    win32::unique_hdc_window screen_;
    struct {
        win32::unique_hdc_mem dc;
        win32::unique_hbitmap bitmap;
        win32::unique_select_object selection;
    } pixel_;
};
