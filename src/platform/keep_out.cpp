#include "platform/keep_out.h"

bool excludeFromCaptureWherePossible(KeepOutSystem& system) {
    // Without composition the exclusion is refused or, where accepted, not kept
    // in every copy; the capture hides the windows there anyway.
    return system.desktopComposed() && system.requestExclusionFromCapture();
}

KeepOutResult keepOutOfCapture(KeepOutSystem& system) {
    if (!system.desktopComposed()) {
        system.hide();
        return {KeepOutMethod::hiddenAndRepainted, system.repaintBeneath()};
    }
    if (system.excludedFromCapture()) return {KeepOutMethod::excludedFromCapture};
    if (system.cloak()) {
        system.waitForComposedFrame();
        return {KeepOutMethod::cloaked};
    }
    system.hide();
    system.waitForComposedFrame();
    return {KeepOutMethod::hiddenComposed};
}
