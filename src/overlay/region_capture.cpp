#include "overlay/region_capture.h"

#include "app/global_state.h"
#include "platform/runtime.h"

void captureIntoImage(const Rect& chosen) {
    ImageBytes captured = captureScreenRegion(chosen);
    capturedImage.release();
    capturedImage = std::move(captured);
    capturedRegion = capturedImage.empty() ? std::nullopt : std::optional<Rect>(chosen);
}
