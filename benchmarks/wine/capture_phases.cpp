/*
 * Copies the screen's top left width by height pixels into a bitmap, then converts that to 24-bit
 * rows, with a stopwatch for each step. Buffers and handles are made before either clock starts,
 * so neither time includes them.
 */
#include "capture_phases.h"

#include <optional>

#include "image/bmp_layout.h"
#include "platform/win32/foundation/unique_handles.h"
#include "timing.h"

bool timeCapturePhases(int width, int height, CapturePhaseTimes& out) {
    std::optional<ImageBytes> image = ImageBytes::tryAllocate(bmpFileSize(width, height));
    win32::unique_hdc_window screen(nullptr);
    if (!image || !screen) return false;
    win32::unique_hdc_mem memory(::CreateCompatibleDC(screen.get()));
    win32::unique_hbitmap bitmap(::CreateCompatibleBitmap(screen.get(), width, height));
    if (!memory || !bitmap) return false;
    {
        // This block deselects the bitmap at its end, because GetDIBits requires one that is not
        // selected into a device context.
        win32::unique_select_object selected(memory.get(), bitmap.get());
        if (!selected) return false;
        Stopwatch blit;
        if (!::BitBlt(memory.get(), 0, 0, width, height, screen.get(), 0, 0, SRCCOPY)) return false;
        out.screenBlitMs = blit.elapsedMicroseconds() / 1000;
    }
    BITMAPINFO info{};
    // The positive height asks for bottom-up rows.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB};
    Stopwatch conversion;
    // Rows land after the space for the file header, which is left unwritten here.
    int rows = ::GetDIBits(memory.get(), bitmap.get(), 0, height, image->data() + kBmpHeaderSize,
                           &info, DIB_RGB_COLORS);
    out.conversionMs = conversion.elapsedMicroseconds() / 1000;
    return rows == height;
}
