#include "overlay/region_capture.h"

#include "main_window/main_window.h"
#include "platform/operations.h"

void captureIntoImage(const Rect& chosen) {
    ImageBytes captured = captureScreenRegion(chosen);
    // A capture that failed has said why; an empty picture would look like one.
    if (captured.empty()) return;
    showInMainWindow({std::move(captured), CapturedInThisRun{chosen}});
}
