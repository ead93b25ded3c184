/*
 * Turns one set of overlay timings into two texts: a JSON line for programs and an aligned table
 * for people. Samples arrive a round at a time through addRound, which keeps them both pooled and
 * as one median per round. The pooled samples and the medians feed the table's rows, while the
 * JSON holds medians and their ratios. Both texts are put together from short pieces made by one
 * bounded formatter, and both take their ratios from the same helper, so they agree but for
 * rounding.
 */
#include "timing_report.h"

#include <algorithm>
#include <cstdio>

namespace {

const char* boolean(bool value) {
    return value ? "true" : "false";
}

// Each piece is cut at 255 characters, so long texts must be built from several calls. The values
// go through C varargs: they must match the pattern exactly, and a std::string has to be passed as
// c_str().
std::string format(const char* pattern, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

// Divides the two medians rather than pairing samples, so the sides may differ in count. Medians
// of 150 and 600 give 0.25; a denominator without samples has nothing to divide by and gives 0. A
// template, because both single timings and move timings are compared.
template <typename Samples>
double ratio(const Samples& numerator, const Samples& denominator) {
    double below = denominator.median();
    return below > 0 ? numerator.median() / below : 0;
}

// The low and high columns are the extremes of the round medians, not of single samples, so they
// show how far whole rounds differ. A negative dispatch leaves the last column out.
std::string row(const char* name, const char* unit, const VariantSamples& samples,
                double dispatch) {
    const auto& rounds = samples.roundMedians;
    // On an empty range min_element returns the end, which must not be read.
    double low = rounds.empty() ? 0 : *std::min_element(rounds.begin(), rounds.end());
    double high = rounds.empty() ? 0 : *std::max_element(rounds.begin(), rounds.end());
    std::string text = format("%-36s %10.1f %-3s %10.1f %10.1f %8zu", name, samples.median(), unit,
                              low, high, samples.all.size());
    if (dispatch >= 0) text += format(" %10.1f", dispatch);
    return text + "\n";
}

// The type of the samples picks the overload: move timings are printed in microseconds with their
// dispatch time, the plain ones below in milliseconds without it.
std::string row(const char* name, const MoveSamples& samples) {
    return row(name, "us", samples.total, samples.dispatch.median());
}

std::string row(const char* name, const VariantSamples& samples) {
    return row(name, "ms", samples, -1);
}

}  // namespace

void VariantSamples::addRound(const std::vector<double>& round) {
    all.insert(all.end(), round.begin(), round.end());
    // The leading :: reaches the free function, which the member of the same name would hide. An
    // empty round would add a median of 0.
    roundMedians.push_back(::median(round));
}

std::string jsonLine(const OverlayTimings& t) {
    // The object stays open here; each later field brings its own leading comma, and the return
    // closes the brace.
    std::string json =
        format("{\"width\":%d,\"height\":%d,\"moves\":%d,\"rounds\":%d,\"wait_for_x\":%s", t.width,
               t.height, t.moves, t.rounds, boolean(t.waitForX));
    // Keys are inserted as they are, without escaping, so they must hold no quotes or backslashes.
    auto add = [&](const char* key, double value) { json += format(",\"%s\":%.3f", key, value); };
    add("idle_incremental_us", t.idleIncremental.median());
    add("idle_direct_us", t.idleDirect.median());
    add("idle_ratio", ratio(t.idleIncremental, t.idleDirect));
    add("drag_incremental_us", t.dragIncremental.median());
    add("drag_direct_us", t.dragDirect.median());
    add("drag_ratio", ratio(t.dragIncremental, t.dragDirect));
    add("idle_incremental_dispatch_us", t.idleIncremental.dispatch.median());
    add("idle_direct_dispatch_us", t.idleDirect.dispatch.median());
    add("drag_incremental_dispatch_us", t.dragIncremental.dispatch.median());
    add("drag_direct_dispatch_us", t.dragDirect.dispatch.median());
    add("full_redraw_us", t.fullRedraw.median());
    add("idle_over_full_redraw", ratio(t.idleIncremental, t.fullRedraw));
    add("drag_over_full_redraw", ratio(t.dragIncremental, t.fullRedraw));
    add("bare_screen_read_ms", t.bareScreenRead.median());
    add("full_screen_blit_ms", t.fullScreenBlit.median());
    add("bare_small_read_ms", t.bareSmallRead.median());
    add("empty_frame_us", t.emptyFrame.median());
    add("capture_ms", t.capture.median());
    add("capture_without_overlay_ms", t.captureWithoutOverlay.median());
    add("memcpy_ms", t.plainCopy.median());
    add("capture_ratio", ratio(t.capture, t.plainCopy));
    add("capture_without_overlay_ratio", ratio(t.captureWithoutOverlay, t.plainCopy));
    add("capture_over_bare_read", ratio(t.capture, t.captureWithoutOverlay));
    add("small_capture_without_overlay_ms", t.smallCaptureWithoutOverlay.median());
    add("main_window_shown_ms", t.mainWindowShown.median());
    // Inside this loop `format` is the name of the saved format and hides the function above. The
    // joined key is a temporary that lives until the call ends, long enough for its c_str().
    for (const auto& [format, samples] : t.saves)
        add(("save_" + std::string(format) + "_ms").c_str(), samples.median());
    return json + "}\n";
}

std::string humanTable(const OverlayTimings& t) {
    std::string text =
        format("overlay timing at %dx%d: %d moves per path, %d rounds, %s\n", t.width, t.height,
               t.moves, t.rounds,
               t.waitForX ? "each move waits for the X server" : "each move only pumps messages");
    // The widths must follow those in row: the 14 under the median covers its 10 digits, a space
    // and the 3 of the unit.
    text += format("%-36s %14s %10s %10s %8s %10s\n", "variant", "median", "round min", "round max",
                   "samples", "dispatch");
    text += row("idle move, incremental", t.idleIncremental);
    text += row("idle move, direct", t.idleDirect);
    text += row("drag move, incremental", t.dragIncremental);
    text += row("drag move, direct", t.dragDirect);
    text += row("move, whole frame redrawn", t.fullRedraw);
    // Calls the full form directly, because the overload for plain samples would label these
    // microseconds as milliseconds.
    text += row("empty frame (pump only)", "us", t.emptyFrame, -1);
    text += row("capture, overlay shown", t.capture);
    text += row("capture, no layered window", t.captureWithoutOverlay);
    text += row("memcpy of the same bytes", t.plainCopy);
    text += row("400x300 capture, no layered window", t.smallCaptureWithoutOverlay);
    text += row("new main window with 400x300", t.mainWindowShown);
    for (const auto& [format, samples] : t.saves)
        text += row(("save full screen as " + std::string(format)).c_str(), samples);
    text += format(
        "idle incremental/direct %.3f, drag incremental/direct %.3f, "
        "capture/memcpy %.2f (no layered window %.2f)\n",
        ratio(t.idleIncremental, t.idleDirect), ratio(t.dragIncremental, t.dragDirect),
        ratio(t.capture, t.plainCopy), ratio(t.captureWithoutOverlay, t.plainCopy));
    return text;
}
