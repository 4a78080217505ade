// Run through scripts/with-display. Both sides in one process, alternating:
// - A tap: through the host, a GDK button press and release dispatched in GTK's own handling,
//   sendEvent, the button's action, and the next draw of the window finished (each tap once GTK's
//   frame pacing let a frame start at once); against the test driver's tap followed by drawView
//   of the window. Target: at most 1.5 x.
// - The draw of the phone's window (the toolkit's drawing into the host's buffer) at zoom 1 and 3.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/gtk/Gtk.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Platform/window/WindowHost.hpp"

namespace {

using namespace platform;

struct Setup {
    std::shared_ptr<Application> app = std::make_shared<Application>();
    std::shared_ptr<Window> window;
    std::shared_ptr<Button> button;
    std::unique_ptr<WindowHost> host;
    int taps = 0;
    bool ready = false;

    Setup() {
        Error error;
        if (!Gtk::start(&error)) return;
        Application::setShared(app);
        WindowHost::Options options;
        options.zoom = 1;
        WindowHost::applyOptions(*app, options);
        window = std::make_shared<Window>();
        window->makeKeyAndVisible();
        auto controller = std::make_shared<ViewController>();
        window->setRootViewController(controller);
        controller->view()->setBackgroundColor(Color::white());
        button = std::make_shared<Button>(Button::Type::System, Rect{40, 200, 200, 44});
        button->setTitle("Tap");
        button->addTarget(nullptr, Action("tapped", [this](Object*, const Event*) { ++taps; }), ControlEvent::TouchUpInside);
        controller->view()->addSubview(button);
        (void)app->launch();
        host = WindowHost::make(app, options, &error);
        ready = host && drawn();
    }
    bool drawn() {
        return RunLoop::main().runUntil(
            [&] { return host->drawCount() > 0 && !window->isAnimating() && host->drawnGeneration() == window->displayGeneration(); },
            10);
    }
    Point centre() const { return button->convertPointToWindow(button->bounds().center()); }
};

Setup& setup() {
    static Setup* s = new Setup();
    return *s;
}

void BM_TapThroughHost(benchmark::State& state) {
    auto& s = setup();
    if (!s.ready) return state.SkipWithError("no display: run through scripts/with-display");
    for (auto _ : state) {
        // Past GTK's frame pacing first (a frame a 60th of a second): the tap's latency is timed,
        // not the frame rate.
        auto idle = std::chrono::steady_clock::now();
        (void)RunLoop::main().runUntil([&] { return std::chrono::steady_clock::now() - idle > std::chrono::milliseconds(20); }, 1);
        int before = s.taps;
        auto start = std::chrono::steady_clock::now();
        s.host->dispatchClick(s.centre());
        if (!s.drawn() || s.taps != before + 1) return state.SkipWithError("the tap did not arrive");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_TapThroughHost)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

void BM_TapThroughDriver(benchmark::State& state) {
    auto& s = setup();
    if (!s.ready) return state.SkipWithError("no display: run through scripts/with-display");
    TestDriver driver(s.app);
    Size size = s.window->bounds().size;
    std::vector<std::uint8_t> pixels(std::size_t(size.width) * std::size_t(size.height) * 4);
    for (auto _ : state) {
        int before = s.taps;
        auto start = std::chrono::steady_clock::now();
        driver.tapAt(s.centre());
        driver.settle();
        (void)drawView(*s.window, pixels.data(), int(size.width), int(size.height), int(size.width) * 4, 1);
        if (s.taps != before + 1) return state.SkipWithError("the tap did not arrive");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_TapThroughDriver)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

// The phone's controls gallery as the host draws it at each zoom.
void BM_DrawPhone(benchmark::State& state) {
    auto& s = setup();
    if (!s.ready) return state.SkipWithError("no display: run through scripts/with-display");
    static bool registered = false;
    if (!registered) registerToolkitGallery(ScreenCatalogue::shared());
    registered = true;
    auto window = std::make_shared<Window>(Rect{0, 0, 375, 812});
    (void)ScreenCatalogue::shared().build("gallery.controls", *window);
    window->layoutIfNeeded();
    double zoom = double(state.range(0));
    int width = int(375 * zoom), height = int(812 * zoom);
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4);
    for (auto _ : state) benchmark::DoNotOptimize(drawView(*window, pixels.data(), width, height, width * 4, zoom));
}
BENCHMARK(BM_DrawPhone)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
