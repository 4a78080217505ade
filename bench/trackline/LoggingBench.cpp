// An unconfigured logging call with the console off, beside writing the same completed map as
// pretty JSON with the platform's writer alone.

#include <benchmark/benchmark.h>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/UUID.hpp"
#include "Trackline/facade/Trackline.hpp"
#include "Trackline/support/AttributeMaps.hpp"

namespace {

const trackline::Attributes callerAttributes{
    {trackline::LogAttribute::evtCategory, "Button"},
    {trackline::LogAttribute::evtAction, "touchUpInside"},
    {trackline::LogAttribute::evtLabel, "Start course"},
    {trackline::LogAttribute::userId, "U12345"},
};

void BM_UnconfiguredLog(benchmark::State& state) {
    trackline::Trackline::setShowOutput(false);
    for (auto _ : state) trackline::Trackline::log(trackline::EventType::action, callerAttributes);
}
BENCHMARK(BM_UnconfiguredLog);

void BM_JSONWritePrettyOfTheCompletedMap(benchmark::State& state) {
    auto completed = trackline::defaultEventAttributes();
    for (const auto& [key, value] : callerAttributes) completed.insert_or_assign(key, value);
    completed.insert_or_assign(trackline::LogAttribute::evtType, "action");
    platform::Dictionary object;
    for (const auto& [key, value] : trackline::textKeyed(completed)) object.set(key, value);
    const platform::Value value(std::move(object));
    for (auto _ : state) benchmark::DoNotOptimize(platform::JSON::write(value, true));
}
BENCHMARK(BM_JSONWritePrettyOfTheCompletedMap);

// The largest single part of a logging call: the new event identifier.
void BM_PlatformUUID(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(platform::UUID().uuidString());
}
BENCHMARK(BM_PlatformUUID);

}  // namespace

BENCHMARK_MAIN();
