#pragma once

// Files dropped on a window by OLE drag and drop, as Explorer and other
// programs drag them.

#include <windows.h>

#include <string_view>
#include <utility>

namespace win32 {

class FileDropTarget;

// A window's registration as a drop target and the window's reference to it,
// revoked and released on reset.
class unique_drop_target {
  public:
    unique_drop_target() = default;
    unique_drop_target(HWND window, FileDropTarget* target) : window_(window), target_(target) {}
    ~unique_drop_target() { reset(); }
    unique_drop_target(unique_drop_target&& other) noexcept
        : window_(std::exchange(other.window_, nullptr)),
          target_(std::exchange(other.target_, nullptr)) {}
    unique_drop_target& operator=(unique_drop_target&& other) noexcept {
        if (this != &other) {
            reset();
            window_ = std::exchange(other.window_, nullptr);
            target_ = std::exchange(other.target_, nullptr);
        }
        return *this;
    }
    unique_drop_target(const unique_drop_target&) = delete;
    unique_drop_target& operator=(const unique_drop_target&) = delete;
    void reset();

    // Handles the window's kMsgFileDropped: the last drop's file, if any.
    void deliverDropped();

  private:
    HWND window_ = nullptr;
    FileDropTarget* target_ = nullptr;
};

// Called with the first file of each drop on the window, after the drop has
// ended, so that the dragging program is not kept waiting meanwhile.
using DroppedFileCall = void (*)(HWND window, std::wstring_view path);

// Makes `window` take dropped files; none when OLE cannot start, and files
// are then not taken.
unique_drop_target acceptDroppedFiles(HWND window, DroppedFileCall call);

}  // namespace win32
