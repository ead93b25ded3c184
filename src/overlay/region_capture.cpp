#include "overlay/region_capture.h"

#include "app/global_state.h"
#include "platform/operations.h"

void captureIntoImage(const Rect& chosen) {
    ImageBytes captured = captureScreenRegion(chosen);
    // A capture that failed has said why; an empty picture would look like one.
    if (captured.empty()) return;
    capturedImage.release();
    capturedImage = std::move(captured);
    capturedRegion = capturedImage.empty() ? std::nullopt : std::optional<Rect>(chosen);
}
