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
#include "bench/support/SideBySide.hpp"

namespace {

using zova::NUVImageAdditions;

constexpr int Files = 40;
constexpr int Lookups = 2000;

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

    benchsupport::SideBySide times;
    for (auto _ : state)
        times.round(
            [&] {
                for (int i = 0; i < Lookups; ++i)
                    benchmark::DoNotOptimize(NUVImageAdditions::cachedImageOrContentsOfFile(
                        paths[std::size_t(i % Files)], NUVImageAdditions::ContentImageCache));
            },
            [&] {
                for (int i = 0; i < Lookups; ++i)
                    benchmark::DoNotOptimize(platform::Image::imageWithContentsOfFile(paths[std::size_t(i % Files)]));
            });
    times.report(state, "cached", "decode");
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

    benchsupport::SideBySide times;
    for (auto _ : state)
        times.round([&] { benchmark::DoNotOptimize(NUVImageAdditions::applyBlurWithRadius(*picture, Radius, tint, 1.8)); },
                    [&] { benchmark::DoNotOptimize(platform::PixelFilters::boxBlur(a, b, k, 3)); });
    times.report(state, "blur", "passes");
    state.counters["k"] = k;
    platform::Device::current().setMainScreenScale(previousScale);
}

}  // namespace

BENCHMARK(BM_ListThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);
BENCHMARK(BM_HeaderBlur)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);
BENCHMARK_MAIN();
