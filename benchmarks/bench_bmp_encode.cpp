// Encoding a capture should cost about as much as copying its bytes once.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "image/bmp_encoder.h"

namespace {

// Spreads the pixel index over the three channels, low byte in red: pixel 258 gets red 2, green 1,
// blue 0. Colours would repeat only after 16,777,216 pixels, more than the largest size here has.
std::vector<Rgb> sampleGrid(std::int32_t width, std::int32_t height) {
    std::vector<Rgb> grid(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < grid.size(); ++i) {
        grid[i] = Rgb{.red = static_cast<std::uint8_t>(i),
                      .green = static_cast<std::uint8_t>(i >> 8),
                      .blue = static_cast<std::uint8_t>(i >> 16)};
    }
    return grid;
}

// The grid is built before the loop, so the time covers encodeBmp24 and the release of its result,
// which each pass creates anew.
void encode(benchmark::State& state) {
    const auto width = static_cast<std::int32_t>(state.range(0));
    const auto height = static_cast<std::int32_t>(state.range(1));
    const std::vector<Rgb> grid = sampleGrid(width, height);
    for (auto _ : state) {
        ImageBytes image = encodeBmp24(width, height, grid);
        // Nothing else reads the image, so without these two calls the optimizer could drop work
        // that is being timed.
        benchmark::DoNotOptimize(image.data());
        benchmark::ClobberMemory();
    }
    // Counts file bytes, not pixels, as copy does, so the two throughputs compare directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bmpFileSize(width, height)));
}

// The baseline: copying a file of the same size between buffers already faulted in.
void copy(benchmark::State& state) {
    const auto width = static_cast<std::int32_t>(state.range(0));
    const auto height = static_cast<std::int32_t>(state.range(1));
    const std::size_t size = bmpFileSize(width, height);
    std::vector<std::uint8_t> source(size, 0x5A);
    std::vector<std::uint8_t> target(size, 0);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), size);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(size));
}

// Applied to both benchmarks so that their results pair up by size. The order matters: range(0) is
// read as the width, range(1) as the height.
void screenSizes(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"width", "height"});
    bench->Args({1280, 720});
    bench->Args({1920, 1080});
    bench->Args({3840, 2160});
    bench->Unit(benchmark::kMicrosecond);
}

BENCHMARK(encode)->Apply(screenSizes);
BENCHMARK(copy)->Apply(screenSizes);

}  // namespace

BENCHMARK_MAIN();
