// The endless strip: 10 000 scroll steps of 7 points through an InfiniteScrollView of 12 tiles,
// each step a layout pass (recentring and tiling), against a plain scroll view with the same 12
// tiles laid out once and scrolled the same steps (back and forth within its content, which has
// an end). Both in one run, taking turns going first; the strip should stay within three times the plain view.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Zova/kit/InfiniteScrollView.hpp"
#include "bench/support/PhoneWindow.hpp"
#include "bench/support/SideBySide.hpp"

namespace {

using platform::Rect;
using platform::View;

constexpr int Steps = 10'000;
constexpr double Step = 7;
constexpr int Tiles = 12;
constexpr double TileWidth = 100;
constexpr double TileHeight = 80;

std::vector<std::shared_ptr<View>> tiles() {
    std::vector<std::shared_ptr<View>> made;
    for (int i = 0; i < Tiles; ++i) {
        auto tile = std::make_shared<View>();
        tile->setBackgroundColor(platform::Color::withWhite(0.1 + 0.07 * i));
        made.push_back(tile);
    }
    return made;
}

using Screen = benchsupport::PhoneWindow;

void scrollStrip(Screen& screen) {
    auto strip = std::make_shared<zova::InfiniteScrollView>(Rect{0, 100, screen.window->bounds().width(), TileHeight});
    screen.window->addSubview(strip);
    strip->setImageSize({TileWidth, TileHeight});
    strip->setImages(tiles());
    strip->layoutIfNeeded();
    for (int i = 0; i < Steps; ++i) {
        strip->setContentOffset({strip->contentOffset().x + Step, 0});
        strip->layoutIfNeeded();
    }
    benchmark::DoNotOptimize(strip->virtualContentOffset());
    strip->removeFromSuperview();
}

void scrollPlain(Screen& screen) {
    auto plain = std::make_shared<platform::ScrollView>(Rect{0, 100, screen.window->bounds().width(), TileHeight});
    screen.window->addSubview(plain);
    auto made = tiles();
    for (int i = 0; i < Tiles; ++i) {
        made[static_cast<std::size_t>(i)]->setFrame({i * TileWidth, 0, TileWidth, TileHeight});
        plain->addSubview(made[static_cast<std::size_t>(i)]);
    }
    plain->setContentSize({Tiles * TileWidth, TileHeight});
    plain->layoutIfNeeded();
    double end = plain->contentSize().width - plain->bounds().width();
    double direction = 1;
    for (int i = 0; i < Steps; ++i) {
        double next = plain->contentOffset().x + direction * Step;
        if (next > end || next < 0) direction = -direction, next = plain->contentOffset().x + direction * Step;
        plain->setContentOffset({next, 0});
        plain->layoutIfNeeded();
    }
    benchmark::DoNotOptimize(plain->contentOffset());
    plain->removeFromSuperview();
}

void BM_EndlessStripAgainstPlainScrollView(benchmark::State& state) {
    Screen screen;
    benchsupport::SideBySide times;
    for (auto _ : state) times.round([&] { scrollStrip(screen); }, [&] { scrollPlain(screen); });
    times.report(state, "strip", "plain");
}
BENCHMARK(BM_EndlessStripAgainstPlainScrollView)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
