// Run through scripts/with-display. Both sides in one process:
// - A tap, host against driver, alternating tap by tap, each after the same pause of the run loop
//   once the window last drew (the argument, in milliseconds: 100 as a person's taps come; 20
//   shows GTK's frame pacing, which holds a frame back to its smoothed 60 Hz grid while the last
//   frames are recent). Through the host: a GDK button press and release dispatched in GTK's own
//   handling, sendEvent, the button's action, and the next draw finished; against the test
//   driver's tap followed by drawView of the same window at the host's pixel size and scale.
//   Target: at most 1.5 x.
//   A host draw is finished when its frame ended: the draw handler's drawView wrote the window's
//   pixels into the host's surface, GTK painted that into the X window, and the frame's requests
//   were written to the X server. The server carries them out on its own time: the tap to the
//   server's answer after the frame (a round trip) is timed apart.
// - The draw of the phone's window (the toolkit's drawing into the host's buffer) at zoom 1 and 3.

#include <benchmark/benchmark.h>

#include <algorithm>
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
using Steady = std::chrono::steady_clock;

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
    // The same pause before either side's tap: the run loop waits as an idle app does, until the
    // window went this long without a draw (the host draws the driver's taps too).
    void pause(std::int64_t milliseconds) {
        auto idle = Steady::now();
        auto draws = host->drawCount();
        (void)RunLoop::main().runUntil(
            [&] {
                if (host->drawCount() != draws) draws = host->drawCount(), idle = Steady::now();
                return Steady::now() - idle > std::chrono::milliseconds(milliseconds);
            },
            1);
    }
    // A tap through the host to the end of its next draw's frame; false if it went astray.
    bool hostTap() {
        int before = taps;
        host->dispatchClick(centre());
        return drawn() && taps == before + 1;
    }
};

Setup& setup() {
    static Setup* s = new Setup();
    return *s;
}

double milliseconds(Steady::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The manual time is the host's tap; the counters give both sides' means and medians and their
// ratios.
void BM_TapHostAgainstDriver(benchmark::State& state) {
    auto& s = setup();
    if (!s.ready) return state.SkipWithError("no display: run through scripts/with-display");
    TestDriver driver(s.app);
    double scale = s.host->drawScale();
    Size size = s.window->bounds().size;
    int width = int(size.width * scale), height = int(size.height * scale);
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4);
    std::vector<double> hostTimes, driverTimes;
    for (auto _ : state) {
        s.pause(state.range(0));
        auto start = Steady::now();
        if (!s.hostTap()) return state.SkipWithError("the tap did not arrive");
        auto drawn = Steady::now();
        hostTimes.push_back(milliseconds(drawn - start));
        state.SetIterationTime(std::chrono::duration<double>(drawn - start).count());

        s.pause(state.range(0));
        int before = s.taps;
        start = Steady::now();
        driver.tapAt(s.centre());
        driver.settle();
        (void)drawView(*s.window, pixels.data(), width, height, width * 4, scale);
        driverTimes.push_back(milliseconds(Steady::now() - start));
        if (s.taps != before + 1) return state.SkipWithError("the driver's tap did not arrive");
    }
    auto mean = [](const std::vector<double>& v) {
        double sum = 0;
        for (double x : v) sum += x;
        return v.empty() ? 0 : sum / double(v.size());
    };
    state.counters["host_ms"] = mean(hostTimes);
    state.counters["driver_ms"] = mean(driverTimes);
    state.counters["ratio"] = mean(hostTimes) / mean(driverTimes);
    state.counters["host_med_ms"] = median(hostTimes);
    state.counters["driver_med_ms"] = median(driverTimes);
    state.counters["ratio_med"] = median(hostTimes) / median(driverTimes);
}
BENCHMARK(BM_TapHostAgainstDriver)->Arg(100)->Arg(20)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

// The host's tap until the X server answered after its frame (no target): what the server's
// copy into the window and one round trip add.
void BM_TapThroughHostToServer(benchmark::State& state) {
    auto& s = setup();
    if (!s.ready) return state.SkipWithError("no display: run through scripts/with-display");
    for (auto _ : state) {
        s.pause(state.range(0));
        auto start = Steady::now();
        if (!s.hostTap()) return state.SkipWithError("the tap did not arrive");
        s.host->waitForServer();
        state.SetIterationTime(std::chrono::duration<double>(Steady::now() - start).count());
    }
}
BENCHMARK(BM_TapThroughHostToServer)->Arg(100)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);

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
