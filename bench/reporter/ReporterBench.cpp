// The telemetry reporter's recording cost to its caller: 100 000 manual events, against as many
// empty blocks added to a serial queue, in one run; and, without a target, how long the batches
// of 20 those events make take to reach the local back end.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <memory>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Zova/telemetry/reporter/TarvishEventService.hpp"
#include "Zova/telemetry/reporter/TarvishReporter.hpp"
#include "Zova/telemetry/reporter/TarvishReporterConfig.hpp"
#include "Zova/telemetry/reporter/TarvishReporterDelegate.hpp"
#include "Zova/telemetry/reporter/TarvishReporterLocationManager.hpp"
#include "tools/backend/TarvishEndpoint.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace {

constexpr int Calls = 100000;

// Keeps the reporter's lines off the console.
class QuietDelegate final : public zova::TarvishReporterDelegate {
public:
    bool provides(Operation operation) const override { return operation == Operation::LogMessage; }
};

struct Bench {
    platform::TemporaryContainer container;
    zova::backend::LocalBackend backend;
    zova::backend::TarvishEndpoint endpoint;
    std::shared_ptr<QuietDelegate> delegate = std::make_shared<QuietDelegate>();
    std::shared_ptr<zova::TarvishReporter> reporter;
    Bench() {
        endpoint.install(backend);
        auto config = std::make_shared<zova::TarvishReporterConfig>();
        config->setCustomVIP(endpoint.host(backend));
        config->setNumberOfEntriesThresholdForUpload(20);
        config->setSecondsThresholdForUploadingEntries(300);
        reporter = zova::TarvishReporter::make(zova::TarvishEventService::make(),
                                               std::make_shared<zova::TarvishReporterLocationManager>());
        reporter->enableTarvishReporterWithTarvishID("bench", config, delegate);
        (void)platform::RunLoop::main().runUntil([this] { return reporter->enabled(); }, 10);
    }
};

// Minor page faults of the calling thread so far: the first touch of fresh memory.
long threadFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

Bench& bench() {
    static Bench made;
    return made;
}

void BM_RecordEvents(benchmark::State& state) {
    auto& b = bench();
    double delivery = 0;
    long faults = 0;
    for (auto _ : state) {
        b.endpoint.clear();
        const std::size_t before = b.endpoint.eventCount();
        const long faultsBefore = threadFaults();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < Calls; ++i) b.reporter->recordEventWithTelemetricsID("Bench_Event", "BenchScreen", std::nullopt);
        const auto recorded = std::chrono::steady_clock::now();
        faults += threadFaults() - faultsBefore;
        state.SetIterationTime(std::chrono::duration<double>(recorded - start).count());
        state.PauseTiming();
        // Uploads that time out on a loaded machine drop their batch, and three in a row switch the
        // reporter off, whose calls then cost nothing: such a run measures nothing. A minute
        // without a new event means a batch was dropped.
        std::size_t seen = before;
        auto lastArrival = std::chrono::steady_clock::now();
        (void)platform::RunLoop::main().runUntil(
            [&] {
                const std::size_t count = b.endpoint.eventCount();
                if (count != seen) {
                    seen = count;
                    lastArrival = std::chrono::steady_clock::now();
                }
                return count >= before + Calls || !b.reporter->enabled() ||
                       std::chrono::steady_clock::now() - lastArrival > std::chrono::seconds(60);
            },
            600);
        delivery = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();
        if (b.endpoint.eventCount() < before + Calls) {
            state.SkipWithError("batches were dropped or the reporter switched itself off");
            break;
        }
    }
    state.counters["until_received_s"] = delivery;
    state.counters["caller_faults"] = double(faults);
}

void BM_EmptyBlocksOnASerialQueue(benchmark::State& state) {
    auto queue = platform::DispatchQueue::serial("bench.serial");
    for (auto _ : state) {
        std::atomic<int> ran{0};
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < Calls; ++i) queue->async([&ran] { ran.fetch_add(1, std::memory_order_relaxed); });
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        queue->sync([] {});
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_RecordEvents)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyBlocksOnASerialQueue)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
