// The box convolution of a 1125 x 2436 buffer at k = 39: the running-sum form for three passes
// and for one, against a direct k x k loop for one pass over the same buffer (three direct passes
// would take three times as long; one is enough to compare). The running-sum form must be at
// least ten times faster per pass.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "Platform/ui/drawing/PixelFilters.hpp"

namespace {

constexpr int width = 1125, height = 2436, k = 39;

std::vector<std::uint8_t> picture() {
    std::vector<std::uint8_t> bytes(std::size_t(width) * height * 4);
    std::uint32_t state = 7;
    for (auto& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = std::uint8_t(state >> 24);
    }
    return bytes;
}

void directPass(const std::vector<std::uint8_t>& src, std::vector<std::uint8_t>& dst) {
    const int r = k / 2;
    const std::uint32_t area = k * k;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t sums[4] = {0, 0, 0, 0};
            for (int dy = -r; dy <= r; ++dy) {
                const std::uint8_t* row = &src[std::size_t(std::clamp(y + dy, 0, height - 1)) * width * 4];
                for (int dx = -r; dx <= r; ++dx) {
                    const std::uint8_t* p = row + std::size_t(std::clamp(x + dx, 0, width - 1)) * 4;
                    sums[0] += p[0], sums[1] += p[1], sums[2] += p[2], sums[3] += p[3];
                }
            }
            std::uint8_t* out = &dst[(std::size_t(y) * width + std::size_t(x)) * 4];
            for (int c = 0; c < 4; ++c) out[c] = std::uint8_t((sums[c] + area / 2) / area);
        }
}

void BM_BoxBlurRunningSumsAgainstDirect(benchmark::State& state) {
    auto source = picture();
    std::vector<std::uint8_t> a, b(source.size()), direct(source.size());
    double three = 0, one = 0, plain = 0;
    bool same = true;
    for (auto _ : state) {
        a = source;
        platform::PixelFilters::Buffer first{a.data(), width, height, width * 4}, second{b.data(), width, height, width * 4};
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(platform::PixelFilters::boxBlur(first, second, k, 3));
        auto t1 = std::chrono::steady_clock::now();
        a = source;
        benchmark::DoNotOptimize(platform::PixelFilters::boxConvolve(first, second, k));
        auto t2 = std::chrono::steady_clock::now();
        directPass(source, direct);
        auto t3 = std::chrono::steady_clock::now();
        same = same && direct == b;
        three += std::chrono::duration<double, std::milli>(t1 - t0).count();
        one += std::chrono::duration<double, std::milli>(t2 - t1).count();
        plain += std::chrono::duration<double, std::milli>(t3 - t2).count();
    }
    double rounds = double(state.iterations());
    state.counters["running_3_passes_ms"] = three / rounds;
    state.counters["running_1_pass_ms"] = one / rounds;
    state.counters["direct_1_pass_ms"] = plain / rounds;
    state.counters["direct_over_running_per_pass"] = one > 0 ? plain / one : 0;
    state.counters["same_bytes"] = same ? 1 : 0;
}
BENCHMARK(BM_BoxBlurRunningSumsAgainstDirect)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
