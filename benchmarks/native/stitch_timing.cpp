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
//   the frame kept), exact and fractional;
// - a session's memory: a 1920x1080 region stitched to 30,000 rows, 300 rows a
//   step, the process's peak resident memory above what it held before,
//   against the picture's size (4 bytes a pixel) and a frame's; then with the
//   picture made into a BMP (takeBmp, which lets go of the rows it has written).

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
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

// The process's resident kilobytes: now, or at the most since the last reset.
long statusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return -1;
}
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Rows of little blocks from a hash of their place: every row its own.
void pageAt(std::int32_t offset, std::int32_t width, std::vector<std::uint32_t>& frame) {
    const std::int32_t height = static_cast<std::int32_t>(frame.size() / width);
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint64_t row = static_cast<std::uint64_t>(offset + y) * 0x9E3779B97F4A7C15ull;
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint64_t cell =
                (row ^ (static_cast<std::uint64_t>(x / 6) << 40)) * 0xBF58476D1CE4E5B9ull;
            frame[static_cast<std::size_t>(y) * width + x] = (cell >> 60) < 3 ? 0x202020 : 0xFFFFFF;
        }
    }
}

void sessionMemory(benchmark::State& state) {
    // A fixed threshold, as Windows' heap has: glibc's own grows with each
    // large block freed, and then keeps the stitcher's freed bands.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    constexpr std::int32_t kRegionWidth = 1920;
    constexpr std::int32_t kRegionHeight = 1080;
    constexpr std::int32_t kRows = 30000;
    constexpr double kMiB = 1024.0 * 1024.0;
    const double frameMiB = kRegionWidth * kRegionHeight * 4 / kMiB;
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(kRegionWidth) * kRegionHeight);
    for (auto _ : state) {
        pageAt(0, kRegionWidth, frame);
        resetPeak();
        const long before = statusKilobytes("VmRSS:");
        double pictureMiB = 0;
        double sessionMiB = 0;
        {
            Stitcher stitcher(kRegionWidth, kRegionHeight);
            for (std::int32_t offset = 0; stitcher.height() < kRows; offset += 300) {
                pageAt(offset, kRegionWidth, frame);
                if (stitcher.add({kRegionWidth, kRegionHeight, frame}).kind !=
                    (offset == 0 ? StitchKind::started : StitchKind::added))
                    state.SkipWithError("not added");
            }
            pictureMiB = static_cast<double>(stitcher.height()) * kRegionWidth * 4 / kMiB;
            sessionMiB = (statusKilobytes("VmHWM:") - before) / 1024.0;
            const ImageBytes bmp = stitcher.takeBmp();
            benchmark::DoNotOptimize(bmp.data());
            state.counters["with_bmp_MiB"] = (statusKilobytes("VmHWM:") - before) / 1024.0;
        }
        state.counters["picture_MiB"] = pictureMiB;
        state.counters["session_MiB"] = sessionMiB;
        state.counters["frames_beyond_picture"] = (sessionMiB - pictureMiB) / frameMiB;
    }
}

BENCHMARK(rowHashesOfOneFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(exactPath)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fallbackPath, after_a_fallback, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fallbackPath, after_an_exact_step, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stitcherStep, exact, frames().next)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stitcherStep, fractional, frames().between)->Unit(benchmark::kMillisecond);
BENCHMARK(sessionMemory)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
