// Two comparisons, each way timed in the same iteration, the ways taking turns going first:
//
// - List thumbnails: 2 000 lookups of 40 cached 120 x 120 PNGs (a list scrolled back and forth)
//   through NUVImageAdditions::cachedImageOrContentsOfFile, against decoding the file on each of
//   the 2 000 lookups. Counters: cached_ms, decode_ms, ratio (cached / decode).
// - The blur of a 375 x 250 point header picture at scale 2: applyBlurWithRadius (radius 28, a
//   tint, saturation 1.8, 3 passes) against PixelFilters::boxBlur alone (the same box size, 3
//   passes, buffers of the same size). Counters: blur_ms, passes_ms, ratio (blur / passes).
//
// Medians over the iterations.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/drawing/PixelFilters.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/store/NUVCache.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using zova::NUVImageAdditions;

constexpr int Files = 40;
constexpr int Lookups = 2000;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A thumbnail of soft noise (a photo compresses about as well).
std::shared_ptr<platform::Image> noise(unsigned seed, std::uint32_t width, std::uint32_t height) {
    std::mt19937 random(seed);
    platform::Data rgba(std::size_t(width) * height * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = i % 4 == 3 ? 255 : std::uint8_t(random() % 64 + (i / 4 % width) / 4);
    return platform::Image::withPixels(width, height, std::move(rgba));
}

void BM_ListThumbnails(benchmark::State& state) {
    platform::TemporaryContainer container;
    std::vector<std::string> paths;
    for (int i = 0; i < Files; ++i) {
        paths.push_back(container.path() + "/thumb" + std::to_string(i) + ".png");
        if (!platform::writeFileAtomically(paths.back(), *noise(unsigned(i), 120, 120)->pngData())) {
            state.SkipWithError("the thumbnails could not be written");
            return;
        }
    }
    zova::NUVCache::sharedCache().removeAllObjects();
    for (const auto& path : paths) (void)NUVImageAdditions::cachedImageOrContentsOfFile(path, NUVImageAdditions::ContentImageCache);

    std::vector<double> cached, decoded, ratios;
    bool cachedFirst = true;
    for (auto _ : state) {
        double cachedMs = 0, decodeMs = 0;
        auto runCached = [&] {
            auto start = Clock::now();
            for (int i = 0; i < Lookups; ++i)
                benchmark::DoNotOptimize(NUVImageAdditions::cachedImageOrContentsOfFile(paths[std::size_t(i % Files)],
                                                                                        NUVImageAdditions::ContentImageCache));
            cachedMs = millisecondsSince(start);
        };
        auto runDecode = [&] {
            auto start = Clock::now();
            for (int i = 0; i < Lookups; ++i)
                benchmark::DoNotOptimize(platform::Image::imageWithContentsOfFile(paths[std::size_t(i % Files)]));
            decodeMs = millisecondsSince(start);
        };
        if (cachedFirst) runCached(), runDecode();
        else runDecode(), runCached();
        cachedFirst = !cachedFirst;
        cached.push_back(cachedMs);
        decoded.push_back(decodeMs);
        ratios.push_back(cachedMs / decodeMs);
    }
    state.counters["cached_ms"] = median(cached);
    state.counters["decode_ms"] = median(decoded);
    state.counters["ratio"] = median(ratios);
}

void BM_HeaderBlur(benchmark::State& state) {
    constexpr double Width = 375, Height = 250, Scale = 2, Radius = 28;
    double previousScale = platform::Device::current().mainScreenScale();
    platform::Device::current().setMainScreenScale(Scale);
    auto picture = noise(7, std::uint32_t(Width * Scale), std::uint32_t(Height * Scale))->withScale(Scale);
    int k = NUVImageAdditions::blurBoxSize(Radius, Scale);
    auto first = platform::BitmapContext::make(int(Width * Scale), int(Height * Scale), platform::BitmapContext::Format::PremultipliedBGRA);
    auto second = platform::BitmapContext::make(int(Width * Scale), int(Height * Scale), platform::BitmapContext::Format::PremultipliedBGRA);
    first->context().drawImage(*picture, {0, 0, Width * Scale, Height * Scale});
    platform::PixelFilters::Buffer a{first->data(), first->width(), first->height(), first->bytesPerRow()};
    platform::PixelFilters::Buffer b{second->data(), second->width(), second->height(), second->bytesPerRow()};
    platform::Color tint(1, 1, 1, 0.3);

    std::vector<double> blurs, passes, ratios;
    bool blurFirst = true;
    for (auto _ : state) {
        double blurMs = 0, passesMs = 0;
        auto runBlur = [&] {
            auto start = Clock::now();
            benchmark::DoNotOptimize(NUVImageAdditions::applyBlurWithRadius(*picture, Radius, tint, 1.8));
            blurMs = millisecondsSince(start);
        };
        auto runPasses = [&] {
            auto start = Clock::now();
            benchmark::DoNotOptimize(platform::PixelFilters::boxBlur(a, b, k, 3));
            passesMs = millisecondsSince(start);
        };
        if (blurFirst) runBlur(), runPasses();
        else runPasses(), runBlur();
        blurFirst = !blurFirst;
        blurs.push_back(blurMs);
        passes.push_back(passesMs);
        ratios.push_back(blurMs / passesMs);
    }
    state.counters["blur_ms"] = median(blurs);
    state.counters["passes_ms"] = median(passes);
    state.counters["ratio"] = median(ratios);
    state.counters["k"] = k;
    platform::Device::current().setMainScreenScale(previousScale);
}

}  // namespace

BENCHMARK(BM_ListThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);
BENCHMARK(BM_HeaderBlur)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);
BENCHMARK_MAIN();
