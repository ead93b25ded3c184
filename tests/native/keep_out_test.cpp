// The keep-out choice for each kind of system, with what its calls return as
// Microsoft documents them: the calls made when the overlay becomes layered
// and at capture time, the method taken, and whether a hidden window's area is
// repainted at once. The fake answers as the row's system would and records
// each call by the system function it stands for.

#include "platform/keep_out.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// What the system's calls return.
struct Answers {
    bool composed = true;         // DwmIsCompositionEnabled
    bool knowsCloaked = true;     // DwmGetWindowAttribute(DWMWA_CLOAKED): Windows 8 and later
    bool acceptsAffinity = true;  // SetWindowDisplayAffinity
    bool confirmsCloak = true;    // DwmSetWindowAttribute, then DWMWA_CLOAKED
    bool repaintsInTime = true;   // the desktop, within the safety limit
};

class FakeSystem final : public KeepOutSystem {
  public:
    explicit FakeSystem(const Answers& answers) : answers_(answers) {}

    void disableTransitions() override { calls.push_back("DWMWA_TRANSITIONS_FORCEDISABLED"); }
    bool requestExclusionFromCapture() override {
        calls.push_back("SetWindowDisplayAffinity");
        excluded_ = answers_.acceptsAffinity;
        return excluded_;
    }
    bool excludedFromCapture() override {
        calls.push_back("GetWindowDisplayAffinity");
        return excluded_;
    }
    bool answersCloakedQuery() override {
        calls.push_back("DWMWA_CLOAKED");
        return answers_.knowsCloaked && answers_.composed;
    }
    bool cloak() override {
        calls.push_back("DWMWA_CLOAK");
        return answers_.confirmsCloak;
    }
    bool waitForComposedFrame() override {
        calls.push_back("DwmFlush");
        return true;
    }
    void hide() override { calls.push_back("hide"); }
    bool repaintBeneath() override {
        calls.push_back("repaint");
        return answers_.repaintsInTime;
    }

    Calls calls;

  private:
    Answers answers_;
    bool excluded_ = false;
};

// What a system does with the overlay.
struct Expected {
    Calls whenLayered;
    Calls atCapture;
    KeepOutMethod method;
    bool keptOut = true;
    bool repaintsAfterHiding = false;
};

struct System {
    const char* name;
    SystemKind kind;
    Answers answers;
    Expected expected;
};

TEST(KeepOut, EachSystemTakesTheWayItsDocumentationGives) {
    using enum KeepOutMethod;
    const Calls transitionsOff = {"DWMWA_TRANSITIONS_FORCEDISABLED"};
    const Calls exclusionAsked = {"DWMWA_TRANSITIONS_FORCEDISABLED", "SetWindowDisplayAffinity"};
    const Calls cloakAndTwoFrames = {"DWMWA_CLOAK", "DwmFlush", "DwmFlush"};
    const Calls hideAndRepaint = {"hide", "repaint"};
    // BitBlt without CAPTUREBLT leaves layered windows out, composed or not.
    const Expected copied{transitionsOff, {"DWMWA_CLOAKED"}, copiedAtOnce};
    // Without composition the screen holds each window's pixels.
    const Expected copiedAndRepaintedAfterHiding{
        transitionsOff, {"DWMWA_CLOAKED"}, copiedAtOnce, true, true};
    // Before Windows 10 2004, WDA_EXCLUDEFROMCAPTURE is accepted but acts as
    // WDA_MONITOR, a black window in every copy: it is never asked for.
    const Expected cloakedBy8To1909{transitionsOff, cloakAndTwoFrames, cloaked};
    // From 2004 the excluded window does not appear in a copy at all.
    const Expected excluded{exclusionAsked, {"GetWindowDisplayAffinity"}, excludedFromCapture};
    // Wine puts layered windows into a screen read, whatever version it reports.
    const Expected wine{transitionsOff, hideAndRepaint, hiddenAndRepainted, true, true};
    const System systems[] = {
        {"Windows 7 SP1, Aero", {false, 7601}, {.knowsCloaked = false}, copied},
        {"Windows 7 SP1, Basic",
         {false, 7601},
         {.composed = false, .knowsCloaked = false},
         copiedAndRepaintedAfterHiding},
        // Windows 7 compatibility mode on 10 or 11 reports 7601, but BitBlt puts
        // layered windows into the copy there: the compositor's answer tells.
        {"Windows 10 in Windows 7 compatibility mode",
         {false, 7601},
         {},
         {transitionsOff, {"DWMWA_CLOAKED", "DWMWA_CLOAK", "DwmFlush", "DwmFlush"}, cloaked}},
        {"Windows 11 in Windows 7 compatibility mode, cloak refused",
         {false, 7601},
         {.confirmsCloak = false},
         {transitionsOff,
          {"DWMWA_CLOAKED", "DWMWA_CLOAK", "hide", "DwmFlush", "DwmFlush"},
          hiddenComposed}},
        // Composition is always on from Windows 8; without a Windows 8 entry in
        // the manifest DwmIsCompositionEnabled says it is off all the same.
        {"Windows 8, reported uncomposed", {false, 9200}, {.composed = false}, cloakedBy8To1909},
        {"Windows 8.1", {false, 9600}, {}, cloakedBy8To1909},
        {"Windows 10 1909", {false, 18363}, {}, cloakedBy8To1909},
        {"Windows 10 1909, cloak refused",
         {false, 18363},
         {.confirmsCloak = false},
         {transitionsOff, {"DWMWA_CLOAK", "hide", "DwmFlush", "DwmFlush"}, hiddenComposed}},
        {"Windows 10 2004", {false, 19041}, {}, excluded},
        {"Windows 11 23H2", {false, 22631}, {}, excluded},
        {"Windows 11, affinity refused",
         {false, 22631},
         {.acceptsAffinity = false},
         {exclusionAsked,
          {"GetWindowDisplayAffinity", "DWMWA_CLOAK", "DwmFlush", "DwmFlush"},
          cloaked}},
        {"Wine as Windows 7", {true, 7601}, {.composed = false}, wine},
        {"Wine as Windows 10 2004", {true, 19041}, {.composed = false}, wine},
        {"Wine, the desktop not repainted in time",
         {true, 19041},
         {.composed = false, .repaintsInTime = false},
         {transitionsOff, hideAndRepaint, hiddenAndRepainted, false, true}},
    };
    for (const System& system : systems) {
        SCOPED_TRACE(system.name);
        FakeSystem fake(system.answers);
        prepareLayeredWindow(system.kind, fake);
        const Expected& expected = system.expected;
        EXPECT_EQ(fake.calls, expected.whenLayered);
        fake.calls.clear();
        KeepOutResult result = keepOutOfCapture(system.kind, fake);
        EXPECT_EQ(fake.calls, expected.atCapture);
        EXPECT_EQ(result.method, expected.method);
        EXPECT_EQ(result.keptOut, expected.keptOut);
        EXPECT_EQ(repaintsWhatAHiddenWindowCovered(system.kind, system.answers.composed),
                  expected.repaintsAfterHiding);
    }
}

}  // namespace
