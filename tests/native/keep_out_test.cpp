// The keep-out choice for every combination of what the system offers: the
// overlay asks for the exclusion when it becomes layered, then a capture keeps
// it out. The fake answers as the system would and records what was called.

#include "platform/keep_out.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class FakeSystem final : public KeepOutSystem {
  public:
    FakeSystem(bool composed, bool acceptsExclusion, bool acceptsCloak)
        : composed_(composed), acceptsExclusion_(acceptsExclusion), acceptsCloak_(acceptsCloak) {}

    bool desktopComposed() override { return composed_; }
    bool requestExclusionFromCapture() override {
        calls.push_back("exclude");
        excluded_ = acceptsExclusion_;
        return excluded_;
    }
    bool excludedFromCapture() override { return excluded_; }
    bool cloak() override {
        calls.push_back("cloak");
        return acceptsCloak_;
    }
    void waitForComposedFrame() override { calls.push_back("wait for frame"); }
    void hide() override { calls.push_back("hide"); }
    bool repaintBeneath() override {
        calls.push_back("repaint");
        return true;
    }

    std::vector<std::string> calls;

  private:
    bool composed_, acceptsExclusion_, acceptsCloak_;
    bool excluded_ = false;
};

struct Offer {
    const char* name;
    bool composed, acceptsExclusion, acceptsCloak;
    bool excluded;
    KeepOutMethod method;
    std::vector<std::string> calls;  // at creation, then at capture
};

TEST(KeepOut, FollowsWhatTheSystemOffers) {
    using enum KeepOutMethod;
    const std::vector<std::string> repaint = {"hide", "repaint"};
    const Offer offers[] = {
        {"composed, exclusion accepted", true, true, true, true, excludedFromCapture, {"exclude"}},
        {"composed, exclusion accepted, no cloak",
         true,
         true,
         false,
         true,
         excludedFromCapture,
         {"exclude"}},
        {"composed, exclusion refused",
         true,
         false,
         true,
         false,
         cloaked,
         {"exclude", "cloak", "wait for frame"}},
        {"composed, nothing accepted",
         true,
         false,
         false,
         false,
         hiddenComposed,
         {"exclude", "cloak", "hide", "wait for frame"}},
        // Without composition nothing is asked of the compositor.
        {"uncomposed", false, false, false, false, hiddenAndRepainted, repaint},
        {"uncomposed, both would be accepted", false, true, true, false, hiddenAndRepainted,
         repaint},
        {"uncomposed, exclusion would be accepted", false, true, false, false, hiddenAndRepainted,
         repaint},
        {"uncomposed, cloak would be accepted", false, false, true, false, hiddenAndRepainted,
         repaint},
    };
    for (const Offer& offer : offers) {
        SCOPED_TRACE(offer.name);
        FakeSystem system(offer.composed, offer.acceptsExclusion, offer.acceptsCloak);
        EXPECT_EQ(excludeFromCaptureWherePossible(system), offer.excluded);
        EXPECT_EQ(keepOutOfCapture(system).method, offer.method);
        EXPECT_EQ(system.calls, offer.calls);
    }
}

// Composition turned off after the window was made layered (a theme change):
// the exclusion it was given no longer counts, the screen holds its pixels.
TEST(KeepOut, CompositionLostAfterTheExclusionFallsBackToRepainting) {
    class TurnedOff final : public KeepOutSystem {
      public:
        bool desktopComposed() override { return composed; }
        bool requestExclusionFromCapture() override { return excluded = true; }
        bool excludedFromCapture() override { return excluded; }
        bool cloak() override { return true; }
        void waitForComposedFrame() override {}
        void hide() override { hidden = true; }
        bool repaintBeneath() override { return repainted = hidden; }
        bool composed = true, excluded = false, hidden = false, repainted = false;
    } system;
    ASSERT_TRUE(excludeFromCaptureWherePossible(system));
    system.composed = false;
    EXPECT_EQ(keepOutOfCapture(system).method, KeepOutMethod::hiddenAndRepainted);
    EXPECT_TRUE(system.repainted) << "repainted after hiding";
}

}  // namespace
