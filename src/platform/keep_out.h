#pragma once

// How this program's layered windows (the overlay) are kept out of a copy of
// the screen, decided by what the system is and what its calls return. The
// system is reached through KeepOutSystem, so that every kind of system can be
// checked with the calls faked.
//
// Windows 7, with or without composition: a copy without CAPTUREBLT leaves
//   layered windows out by itself; the copy is made at once. A build below 8's
//   is taken for Windows 7 only when the compositor cannot tell whether a
//   window is cloaked: a program run in Windows 7 compatibility mode on 10 or
//   11 is told 7601, while BitBlt there puts layered windows into the copy.
// Windows 10 2004 (build 19041) and later: the window asks to be excluded from
//   capture when it becomes layered, and nothing is done at capture time while
//   it is. Earlier systems accept the value but black the window out instead.
// Other composed desktops (Windows 8 to 10 1909): the windows are cloaked,
//   which is confirmed, or else hidden, and two composed frames are waited for.
// Wine: the screen holds the layered windows' pixels; they are hidden and what
//   they covered is repainted before the copy.

struct SystemKind {
    bool wine = false;
    // The build number from RtlGetVersion; 7601 is Windows 7 SP1.
    unsigned long build = 0;
};

enum class KeepOutMethod {
    copiedAtOnce,
    excludedFromCapture,
    cloaked,
    hiddenComposed,
    hiddenAndRepainted,
};

class KeepOutSystem {
  public:
    // Asks the compositor not to animate the windows' showing and hiding.
    virtual void disableTransitions() = 0;
    // Asks that the windows be left out of screen copies; true when accepted.
    virtual bool requestExclusionFromCapture() = 0;
    // Whether every window still carries an accepted exclusion.
    virtual bool excludedFromCapture() = 0;
    // Whether the compositor answers DWMWA_CLOAKED for the windows, as it does
    // from Windows 8 on; Windows 7, and any system without composition, refuses.
    virtual bool answersCloakedQuery() = 0;
    // Cloaks the windows; true once the system confirms each one is cloaked.
    virtual bool cloak() = 0;
    // Returns at the next composition pass; false when it cannot be waited for.
    virtual bool waitForComposedFrame() = 0;
    virtual void hide() = 0;
    // Has what the hidden windows covered painted again; false when the screen
    // could not be had without them within the safety limit.
    virtual bool repaintBeneath() = 0;

  protected:
    ~KeepOutSystem() = default;
};

// When a window becomes layered.
void prepareLayeredWindow(const SystemKind& kind, KeepOutSystem& system);

struct KeepOutResult {
    KeepOutMethod method;
    // False when the windows may still be in a copy of the screen.
    bool keptOut = true;
};

// Just before the screen is copied.
KeepOutResult keepOutOfCapture(const SystemKind& kind, KeepOutSystem& system);

// Whether what a hidden window covered is to be repainted at once, for what
// comes next to see: where the screen holds the windows' own pixels.
bool repaintsWhatAHiddenWindowCovered(const SystemKind& kind, bool desktopComposed);
