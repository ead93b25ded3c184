// When 自动滚动 sends a notch, waits, or ends: sequences of what the session
// saw, each event with the answer expected of it.

#include "long_capture/auto_scroll_pace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

// GoogleTest finds this by argument-dependent lookup, so it stays in the enum's own namespace,
// outside the unnamed one below. Any value other than wait and sendNotch prints as "end".
void PrintTo(AutoScrollAction action, std::ostream* out) {
    *out << (action == AutoScrollAction::wait        ? "wait"
             : action == AutoScrollAction::sendNotch ? "sendNotch"
                                                     : "end");
}

namespace {

// Picks the call made on the pace: notchSent, stitched or alike. A rows event may carry 0 rows,
// which leaves the notch as unanswered as alike does.
enum class Seen { notch, rows, alike };

struct Event {
    Seen seen;
    std::int64_t ms;
    std::int32_t rows = 0;
    // For a frame; a notch has no answer.
    AutoScrollAction expected = AutoScrollAction::wait;
};

constexpr auto kWait = AutoScrollAction::wait;
constexpr auto kNotch = AutoScrollAction::sendNotch;
constexpr auto kEnd = AutoScrollAction::end;

Event notch(std::int64_t ms) {
    return {Seen::notch, ms};
}

// Time comes first here, but stitched takes the rows first; both are integers, so a swap would
// compile.
Event rows(std::int64_t ms, std::int32_t added, AutoScrollAction expected) {
    return {Seen::rows, ms, added, expected};
}

Event alike(std::int64_t ms, AutoScrollAction expected) {
    return {Seen::alike, ms, 0, expected};
}

struct Case {
    const char* name;
    std::vector<Event> events;
};

TEST(AutoScrollPace, AnswersEachEventOfASession) {
    // The times sit on the edges of a 700 ms wait: after a notch at 0, a frame at 699 still waits
    // and one at 700 asks for another notch. The wait restarts at each notch sent, so one at 730
    // runs out at 1430, not 1429. The third wait to run out in a row gives end, and a frame with
    // rows sets that count back to none.
    const Case cases[] = {
        {"a notch answered with rows is followed by the next at once",
         {notch(0), rows(330, 40, kNotch), notch(330), rows(660, 40, kNotch)}},
        {"a page still where the notch left it is waited for",
         {notch(0), alike(30, kWait), alike(400, kWait), alike(699, kWait)}},
        {"a notch answered late is sent again and the session goes on",
         {notch(0), alike(700, kNotch), notch(700), alike(1000, kWait), rows(1350, 80, kNotch),
          notch(1350), rows(1680, 40, kNotch)}},
        {"the end is three unanswered notches in a row",
         {notch(0), alike(700, kNotch), notch(700), alike(1400, kNotch), notch(1400),
          alike(2100, kEnd)}},
        {"rows in between start the count again",
         {notch(0), alike(700, kNotch), notch(700), alike(1400, kNotch), notch(1400),
          rows(1700, 40, kNotch), notch(1700), alike(2400, kNotch), notch(2400),
          alike(3100, kNotch), notch(3100), alike(3800, kEnd)}},
        {"the wait is from the notch sent again, not the first",
         {notch(0), alike(720, kNotch), notch(730), alike(1400, kWait), alike(1429, kWait),
          alike(1430, kNotch)}},
        {"a notch is counted once however many frames find it unanswered",
         {notch(0), alike(700, kNotch), alike(730, kWait), alike(760, kWait), notch(770),
          alike(1470, kNotch)}},
        {"a changed frame with no rows is waited past while the notch is young",
         {notch(0), rows(150, 0, kWait), rows(420, 40, kNotch)}},
        {"a page whose end keeps changing still ends",
         {notch(0), rows(300, 0, kWait), rows(700, 0, kNotch), notch(700), rows(1400, 0, kNotch),
          notch(1400), alike(1800, kWait), rows(2100, 0, kEnd)}},
        {"frames before any notch are waited past", {alike(5000, kWait), rows(6000, 0, kWait)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new pace for each case, so no notch time or count carries over; within a case the
        // events share it and their order matters.
        AutoScrollPace pace;
        for (const Event& event : c.events) {
            // All events fail at the same two lines below, so the time tells which one it was.
            SCOPED_TRACE(event.ms);
            switch (event.seen) {
                // The event's expected value is left unchecked here.
                case Seen::notch:
                    pace.notchSent(event.ms);
                    break;
                case Seen::rows:
                    EXPECT_EQ(pace.stitched(event.rows, event.ms), event.expected);
                    break;
                case Seen::alike:
                    EXPECT_EQ(pace.alike(event.ms), event.expected);
                    break;
            }
        }
    }
}

}  // namespace
