// The long capture's step on two 3840x2160 frames of a text page, 120 rows
// apart, on one core:
//
//   stitch_timing [Google Benchmark's options]
//
// - row hashes of one frame (what the exact path reads of each new frame);
// - the exact path: the new frame's hashes and the search against the last
//   frame's, kept from its own step;
// - the fallback: the same page 120.5 rows on, which no shift fits exactly:
//   the new frame's hashes and projections, the exact search that fails, the
//   projections' comparison and the pixel check; with the last frame's
//   projections kept from its own step, and made anew;
// - a whole step of the stitcher (signatures, search, the rows appended and
//   the frame kept), exact and fractional.

#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "long_capture/shift_search.h"
#include "long_capture/stitcher.h"
#include "long_page.h"

namespace {

constexpr std::int32_t kWidth = 3840;
constexpr std::int32_t kHeight = 2160;
constexpr std::int32_t kStep = 120;

struct Frames {
    std::vector<std::uint32_t> last;
    std::vector<std::uint32_t> next;
    std::vector<std::uint32_t> between;  // half a row further than `next`
};

const Frames& frames() {
    static const Frames made = [] {
        long_page::Document document(kWidth, 1);
        document.text(kHeight + kStep + 2);
        const long_page::Region region{kHeight, {}, {}, true};
        Frames frames;
        frames.last = long_page::view(document, region, 0);
        frames.next = long_page::view(document, region, kStep);
        frames.between =
            long_page::blend(frames.next, long_page::view(document, region, kStep + 1), 0.5);
        return frames;
    }();
    return made;
}

FrameView viewOf(const std::vector<std::uint32_t>& pixels) {
    return {kWidth, kHeight, pixels};
}

void rowHashesOfOneFrame(benchmark::State& state) {
    const FrameView next = viewOf(frames().next);
    for (auto _ : state) benchmark::DoNotOptimize(rowSignatures(next, comparedColumns(kWidth)));
}

void exactPath(benchmark::State& state) {
    const RowSignatures last = rowSignatures(viewOf(frames().last), comparedColumns(kWidth));
    for (auto _ : state) {
        const Shift shift = findExactShift(
            last, rowSignatures(viewOf(frames().next), comparedColumns(kWidth)), 100);
        if (shift.kind != ShiftKind::moved || shift.rows != kStep) state.SkipWithError("no match");
        benchmark::DoNotOptimize(shift);
    }
}

// `lastProjected`: the last frame's projections kept from a step that fell
// back too; otherwise (the step before was exact) they are made here.
void fallbackPath(benchmark::State& state, bool lastProjected) {
    const FrameView last = viewOf(frames().last);
    RowSignatures kept = rowSignatures(last, comparedColumns(kWidth));
    if (lastProjected) addProjections(last, comparedColumns(kWidth), kept);
    const FrameView next = viewOf(frames().between);
    for (auto _ : state) {
        RowSignatures lastRows = kept;
        RowSignatures nextRows = rowSignatures(next, comparedColumns(kWidth));
        const Shift shift = findShift(last, lastRows, next, nextRows, {kStep, 0});
        if (shift.kind != ShiftKind::moved || !shift.tolerant || shift.rows != kStep)
            state.SkipWithError("no tolerant match");
        benchmark::DoNotOptimize(shift);
    }
}

void stitcherStep(benchmark::State& state, const std::vector<std::uint32_t>& next) {
    std::optional<Stitcher> stitcher;
    for (auto _ : state) {
        state.PauseTiming();
        stitcher.reset();
        stitcher.emplace(kWidth, kHeight);
        stitcher->add(viewOf(frames().last));
        state.ResumeTiming();
        const StitchStep step = stitcher->add(viewOf(next));
        if (step.kind != StitchKind::added) state.SkipWithError("not added");
        benchmark::DoNotOptimize(step);
    }
}

BENCHMARK(rowHashesOfOneFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(exactPath)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fallbackPath, after_a_fallback, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fallbackPath, after_an_exact_step, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stitcherStep, exact, frames().next)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stitcherStep, fractional, frames().between)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
