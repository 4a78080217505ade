// Application::sendAction with its capture point unobserved, against running the target's declared
// action directly, a million calls each, in the same run. The ratio is what a disabled capture
// costs every action.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/controls/Button.hpp"

namespace {

// Times two routes to one counting closure: through the shared application, and by name on the
// target button itself. One fixture serves the whole benchmark, and each iteration runs a full
// block of calls down the first route, then an equal block down the second. The times add up
// across iterations and become averages and a ratio at the end.
constexpr int callsPerRound = 1'000'000;

struct Fixture {
    std::shared_ptr<platform::Application> app = std::make_shared<platform::Application>();
    std::shared_ptr<platform::Button> sender = std::make_shared<platform::Button>();
    std::shared_ptr<platform::Button> target = std::make_shared<platform::Button>();
    platform::Action action{"signinButtonTapped"};
    long counter = 0;
    Fixture() {
        platform::Application::setShared(app);
        // The closure keeps a bare pointer to this fixture, so the target must not run it after
        // the fixture is gone. The name must equal the one in `action`, because the direct call
        // looks it up by `action.name`.
        target->declareAction("signinButtonTapped", [this](platform::Object*, const platform::Event*) { ++counter; });
    }
    ~Fixture() { platform::Application::setShared(nullptr); }
};

void BM_SendActionAgainstDirectCall(benchmark::State& state) {
    Fixture f;
    double throughApp = 0, direct = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < callsPerRound; ++i)
            benchmark::DoNotOptimize(f.app->sendAction(f.action, f.target, f.sender.get(), nullptr));
        // One reading ends the first block and starts the second, so no time falls between them.
        auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < callsPerRound; ++i)
            benchmark::DoNotOptimize(f.target->performAction(f.action.name, f.sender.get(), nullptr));
        auto t2 = std::chrono::steady_clock::now();
        throughApp += std::chrono::duration<double, std::milli>(t1 - t0).count();
        direct += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    double rounds = double(state.iterations());
    state.counters["sendAction_ms"] = throughApp / rounds;
    state.counters["direct_ms"] = direct / rounds;
    // A ratio of totals: 60 ms against 50 ms gives 1.2, and a zero divisor gives 0.
    state.counters["ratio"] = direct > 0 ? throughApp / direct : 0;
    benchmark::DoNotOptimize(f.counter);
}
BENCHMARK(BM_SendActionAgainstDirectCall)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
