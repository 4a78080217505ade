// Two comparisons, each way timed in the same iteration, the ways taking turns going first:
//
// - Fireworks: 50 bursts of 4 fireworks of 8 sparks from ClassicFireworkController, each burst
//   launched and run to its end on the manual clock a frame at a time (the sparks take themselves
//   out), against 50 rounds of 32 plain views with one basic opacity animation each of the same
//   durations, run to their end and removed. The random source is seeded the same for both.
//   Counters: fireworks_ms, plain_ms, ratio (fireworks / plain).
// - Animated GIF: ImageHelpers::animatedGIF of a 60-frame 320 x 240 GIF with delays of 20, 40, 60
//   and 100 ms in turn, against decoding the same bytes with ImageSource and taking every frame.
//   Counters: animated_ms, frames_ms, ratio (animated / frames).
//
// Medians over the iterations.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/Random.hpp"
#include "Platform/ui/animation/BasicAnimation.hpp"
#include "Platform/ui/animation/LayerAnimationSet.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/images/ImageSource.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Zova/kit/ImageHelpers.hpp"
#include "Zova/kit/fireworks/ClassicFireworkController.hpp"
#include "bench/support/PhoneWindow.hpp"
#include "bench/support/SideBySide.hpp"
#include "tests/Platform/ui/GifTestData.hpp"

namespace {

constexpr int Bursts = 50;
constexpr int FireworksPerBurst = 4;
constexpr int SparksPerFirework = 8;
constexpr double BaseDuration = 0.3;
constexpr std::uint64_t Seed = 55;

// The phone window on the manual clock, with the same parent and anchor the celebration uses.
struct Stage {
    Stage() { platform::Clock::shared().useManualTime(platform::Date{2'000'000'000.5}); }
    ~Stage() {
        platform::Random::shared().useSystemSource();
        platform::Clock::shared().useSystemTime();
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    benchsupport::PhoneWindow phone;
    platform::TestDriver driver{phone.app};
    std::shared_ptr<platform::View> parent = add({0, 0, 390, 600}, phone.window);
    std::shared_ptr<platform::View> anchor = add({180, 400, 30, 30}, parent);

    static std::shared_ptr<platform::View> add(platform::Rect frame, const std::shared_ptr<platform::View>& to) {
        auto view = std::make_shared<platform::View>(frame);
        to->addSubview(view);
        return view;
    }
};

void BM_Fireworks(benchmark::State& state) {
    Stage stage;
    const zova::ClassicFireworkController controller;
    auto& random = platform::Random::shared();

    benchsupport::SideBySide times;
    for (auto _ : state) {
        auto runFireworks = [&] {
            random.seed(Seed);
            for (int b = 0; b < Bursts; ++b) {
                controller.addFireworks(FireworksPerBurst, SparksPerFirework, stage.anchor, true, {4, 4}, 45, 10, BaseDuration);
                stage.driver.settle();
            }
        };
        auto runPlain = [&] {
            random.seed(Seed);
            std::vector<std::shared_ptr<platform::View>> views;
            for (int b = 0; b < Bursts; ++b) {
                for (int i = 0; i < FireworksPerBurst * SparksPerFirework; ++i) {
                    auto view = Stage::add({180 + double(i % 8) * 4, 400 + double(i / 8) * 4, 4, 4}, stage.parent);
                    auto fade = platform::BasicAnimation::withKeyPath("opacity");
                    fade->fromValue = 1.0;
                    fade->toValue = 0.0;
                    fade->duration = BaseDuration + random.inClosedRange(zova::ClassicFireworkController::ShortestExtra,
                                                                         zova::ClassicFireworkController::LongestExtra);
                    view->layer()->setOpacity(0);
                    view->layer()->animations().add(fade, "fade");
                    views.push_back(std::move(view));
                }
                stage.driver.settle();
                for (const auto& view : views) view->removeFromSuperview();
                views.clear();
            }
        };
        times.round(runFireworks, runPlain);
        // Every spark and every plain view gone: only the anchor is left.
        if (stage.parent->subviews().size() != 1) {
            state.SkipWithError("views were left behind after the bursts ended");
            return;
        }
    }
    times.report(state, "fireworks", "plain");
}

// 60 full frames of diagonal bands moving a pixel a frame, over the four colours.
platform::Data sixtyFrameGif() {
    constexpr int Width = 320, Height = 240, Frames = 60;
    constexpr int Delays[] = {2, 4, 6, 10};  // centiseconds
    std::vector<gifdata::GifFrame> frames;
    for (int f = 0; f < Frames; ++f) {
        gifdata::GifFrame frame{0, 0, Width, Height, {}, Delays[f % 4], 1};
        frame.indices.resize(std::size_t(Width) * Height);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) frame.indices[std::size_t(y * Width + x)] = std::uint8_t((x + y + f) / 16 % 4);
        frames.push_back(std::move(frame));
    }
    return gifdata::gif(Width, Height, frames);
}

void BM_AnimatedGIF(benchmark::State& state) {
    const auto bytes = sixtyFrameGif();
    {
        auto check = platform::ImageSource::withData(bytes);
        if (!check || check->count() != 60 || !zova::ImageHelpers::animatedGIF(*check)) {
            state.SkipWithError("the GIF did not decode into 60 frames");
            return;
        }
    }
    benchsupport::SideBySide times;
    for (auto _ : state) {
        times.round(
            [&] {
                auto source = platform::ImageSource::withData(bytes);
                benchmark::DoNotOptimize(zova::ImageHelpers::animatedGIF(*source));
            },
            [&] {
                auto source = platform::ImageSource::withData(bytes);
                std::vector<std::shared_ptr<platform::Image>> taken;
                for (std::size_t i = 0; i < source->count(); ++i) taken.push_back(source->imageAtIndex(i));
                benchmark::DoNotOptimize(taken);
            });
    }
    times.report(state, "animated", "frames");
}

}  // namespace

BENCHMARK(BM_Fireworks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(21);
BENCHMARK(BM_AnimatedGIF)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);
BENCHMARK_MAIN();
