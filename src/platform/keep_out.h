#pragma once

// How this program's layered windows (the overlay) are kept out of a copy of
// the screen, decided only by what the system offers. The system is reached
// through KeepOutSystem, so every combination can be checked with the calls
// faked.
//
// Where the window system can leave a window out of screen copies (a composed
// desktop that accepts the exclusion), the window asks for it when it is made
// layered and nothing is done at capture time. Otherwise, on a composed
// desktop, the windows are cloaked, which is confirmed, and a composed frame
// without them is waited for; a window that cannot be cloaked is hidden
// instead. Without composition the screen holds the windows' own pixels: they
// are hidden and what they covered is repainted before the copy.

enum class KeepOutMethod {
    excludedFromCapture,
    cloaked,
    hiddenComposed,
    hiddenAndRepainted,
};

class KeepOutSystem {
  public:
    virtual bool desktopComposed() = 0;
    // Asks that the windows be left out of screen copies; true when accepted.
    virtual bool requestExclusionFromCapture() = 0;
    // Whether every window still carries an accepted exclusion.
    virtual bool excludedFromCapture() = 0;
    // Cloaks the windows; true once the system confirms each one is cloaked.
    virtual bool cloak() = 0;
    virtual void waitForComposedFrame() = 0;
    virtual void hide() = 0;
    // Has what the hidden windows covered painted again; false when the screen
    // could not be had without them within the safety limit.
    virtual bool repaintBeneath() = 0;

  protected:
    ~KeepOutSystem() = default;
};

// When a window becomes layered. True when the exclusion was accepted.
bool excludeFromCaptureWherePossible(KeepOutSystem& system);

struct KeepOutResult {
    KeepOutMethod method;
    // False when the windows may still be in a copy of the screen.
    bool keptOut = true;
};

// Just before the screen is copied.
KeepOutResult keepOutOfCapture(KeepOutSystem& system);
