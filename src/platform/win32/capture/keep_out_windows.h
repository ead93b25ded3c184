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

    void disableTransitions() override;
    bool requestExclusionFromCapture() override;
    bool excludedFromCapture() override;
    bool answersCloakedQuery() override;
    bool cloak() override;
    bool waitForComposedFrame() override;
    void hide() override;
    bool repaintBeneath() override;

    // Shows again what was cloaked or hidden, after a capture that failed.
    void bringBack();
    const std::vector<HWND>& windows() const { return windows_; }
    // Why repaintBeneath failed.
    DWORD failure() const { return failure_; }

  private:
    std::vector<HWND> windows_;
    RECT area_;
    DWORD failure_ = ERROR_SUCCESS;
};

}  // namespace win32
