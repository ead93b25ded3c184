/*
 * Chooses how layered windows stay out of a screen copy, trying the least disturbing way first and
 * falling back to hiding them. prepareLayeredWindow runs earlier, and keepOutOfCapture relies on
 * the exclusion it requested.
 */
#include "platform/keep_out.h"

namespace {

constexpr unsigned long kWindows8 = 9200;
constexpr unsigned long kWindows10Version2004 = 19041;

bool offersExclusion(const SystemKind& kind) {
    return !kind.wine && kind.build >= kWindows10Version2004;
}

bool copyLeavesLayeredWindowsOut(const SystemKind& kind, KeepOutSystem& system) {
    return !kind.wine && kind.build < kWindows8 && !system.answersCloakedQuery();
}

// DwmFlush returns at the next composition pass, which may have begun before
// the change; the pass after it is composed without the windows.
void waitForTwoComposedFrames(KeepOutSystem& system) {
    if (system.waitForComposedFrame()) system.waitForComposedFrame();
}

}  // namespace

void prepareLayeredWindow(const SystemKind& kind, KeepOutSystem& system) {
    system.disableTransitions();
    // The answer is not kept: keepOutOfCapture asks again whether the exclusion holds.
    if (offersExclusion(kind)) system.requestExclusionFromCapture();
}

KeepOutResult keepOutOfCapture(const SystemKind& kind, KeepOutSystem& system) {
    if (copyLeavesLayeredWindowsOut(kind, system)) return {KeepOutMethod::copiedAtOnce};
    if (kind.wine) {
        system.hide();
        // Hiding comes first, so that the repaint can replace the windows' pixels; only here can
        // keptOut become false.
        return {KeepOutMethod::hiddenAndRepainted, system.repaintBeneath()};
    }
    if (offersExclusion(kind) && system.excludedFromCapture())
        return {KeepOutMethod::excludedFromCapture};
    if (system.cloak()) {
        waitForTwoComposedFrames(system);
        return {KeepOutMethod::cloaked};
    }
    // Reached when cloaking was not confirmed for every window.
    system.hide();
    waitForTwoComposedFrames(system);
    return {KeepOutMethod::hiddenComposed};
}

bool repaintsWhatAHiddenWindowCovered(const SystemKind& kind, bool desktopComposed) {
    return kind.wine || (kind.build < kWindows8 && !desktopComposed);
}
