// One countdown second of the polling screen hosted in a key window on the manual clock: the
// millisecond timer fires 1 000 times, each firing sets the progress, the screen is evaluated
// again and laid out, and every 16 ms the window is drawn. Against the same 1 000 updates applied
// to a plain view tree (a label and a shape layer's stroke end, set directly), laid out and drawn
// at the same rhythm. Both in the same run; the ratio is what the declarative screen costs.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/ShapeLayer.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/declarative/HostingController.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "Zova/signin/ui/LearnerDetailsPollingView.hpp"
#include "Zova/signin/ui/LearnerPollingViewModel.hpp"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int Updates = 1000;
constexpr int UpdatesPerFrame = 16;

double millisecondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

void runTurn() {
    while (platform::RunLoop::main().drainOnce() > 0) {
    }
}

double pollingSecond(platform::Window& window) {
    auto model = std::make_shared<zova::LearnerPollingViewModel>(60, [] {});
    window.setRootViewController(std::make_shared<platform::declarative::HostingController>(zova::LearnerDetailsPollingView{model}));
    window.layoutIfNeeded();
    runTurn();
    auto start = SteadyClock::now();
    for (int i = 1; i <= Updates; ++i) {
        platform::Clock::shared().advance(zova::LearnerPollingViewModel::TickInterval);
        runTurn();
        window.layoutIfNeeded();
        if (i % UpdatesPerFrame == 0) benchmark::DoNotOptimize(platform::snapshot(window, 1));
    }
    double elapsed = millisecondsSince(start);
    if (model->progress.value() <= 0) throw std::runtime_error("the countdown did not run");
    return elapsed;
}

double plainSecond(platform::Window& window) {
    auto controller = std::make_shared<platform::ViewController>();
    window.setRootViewController(controller);
    auto root = controller->view();
    auto label = std::make_shared<platform::Label>();
    label->setFrame({{100, 300}, {175, 40}});
    root->addSubview(label);
    auto ring = std::make_shared<platform::ShapeLayer>();
    ring->setBounds({{0, 0}, {300, 300}});
    ring->setPosition({187.5, 320});
    ring->path = platform::Path::oval({{0, 0}, {300, 300}});
    ring->fillColor = std::nullopt;
    ring->strokeColor = platform::Color::blue();
    ring->lineWidth = 10;
    ring->lineCap = platform::ShapeLayer::LineCap::Round;
    root->layer()->addSublayer(ring);
    window.layoutIfNeeded();
    runTurn();
    auto start = SteadyClock::now();
    for (int i = 1; i <= Updates; ++i) {
        platform::Clock::shared().advance(zova::LearnerPollingViewModel::TickInterval);
        ring->strokeEnd = double(i) / (Updates * 60.0);
        if (i % 1000 == 0) label->setText(zova::LearnerPollingViewModel::formattedTime(60 - i / 1000));
        root->setNeedsLayout();
        window.layoutIfNeeded();
        if (i % UpdatesPerFrame == 0) benchmark::DoNotOptimize(platform::snapshot(window, 1));
    }
    return millisecondsSince(start);
}

void BM_PollingSecondAgainstPlainViews(benchmark::State& state) {
    platform::Clock::shared().useManualTime(platform::Date{2'000'000'000});
    auto app = std::make_shared<platform::Application>();
    platform::Application::setShared(app);
    auto window = std::make_shared<platform::Window>();
    window->makeKeyAndVisible();
    double polling = 0, plain = 0;
    for (auto _ : state) {
        polling += pollingSecond(*window);
        plain += plainSecond(*window);
    }
    double rounds = double(state.iterations());
    state.counters["polling_second_ms"] = polling / rounds;
    state.counters["plain_second_ms"] = plain / rounds;
    state.counters["polling_over_plain"] = plain > 0 ? polling / plain : 0;
    window.reset();
    runTurn();
    platform::Application::setShared(nullptr);
    platform::Clock::shared().useSystemTime();
}
BENCHMARK(BM_PollingSecondAgainstPlainViews)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
