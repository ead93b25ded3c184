#pragma once

#include <windows.h>

#include <vector>

#include "platform/keep_out.h"

namespace win32 {

// The system's side of keeping this program's layered windows out of a copy
// of `area` of the screen.
class KeepOutWindows final : public KeepOutSystem {
  public:
    KeepOutWindows(std::vector<HWND> windows, const RECT& area)
        : windows_(std::move(windows)), area_(area) {}

    bool desktopComposed() override;
    bool requestExclusionFromCapture() override;
    bool excludedFromCapture() override;
    bool cloak() override;
    void waitForComposedFrame() override;
    void hide() override;
    void repaintBeneath() override;

  private:
    std::vector<HWND> windows_;
    RECT area_;
};

}  // namespace win32
