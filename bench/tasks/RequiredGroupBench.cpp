// The required group against the local back end with every reply 20 ms late, in one run: its
// serial half beside the sum of its tasks run alone, and its concurrent half beside the slowest of
// its tasks run alone. Each iteration measures all of them, taking turns; the counters are the
// medians (ms) and the two ratios (targets: serial 1.2, concurrent 1.5).
//
// The demo tenant signs the learner in; then every route the group asks answers "{}" after the
// delay, and the calls of the services not built yet are stand-ins that answer after it. Run it
// alone (--benchmark_filter=RequiredGroup): the app reads its back end's port once per process,
// and the download benchmarks point it at their own server.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardPersistentService.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/shell/AppWiring.hpp"
#include "Zova/signin/NUVLoginHandler.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "Zova/tasks/groups/NUVTaskBlocks.hpp"
#include "Zova/tasks/groups/NUVTaskScheduler.hpp"
#include "Zova/tasks/groups/NUVTaskServiceSlots.hpp"
#include "tools/backend/DemoTenant.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace {

using zova::NUVTaskBlocks;
using zova::NUVTaskQSKScheduler;
using zova::backend::BackendReply;
constexpr double Delay = 0.020;

// Everything the group needs before it can be timed, built in an order that matters: port, wiring,
// tenant routes, stores, sign-in, and only then the late replies. Members go in reverse order, so
// the store is destroyed while the container and the back end still stand.
struct Setting {
    platform::TemporaryContainer container;
    zova::backend::LocalBackend backend;
    zova::backend::DemoTenant tenant;
    std::unique_ptr<zova::NUVPersistentStore> store;

    Setting() {
        ::setenv(zova::NUVCommon::LocalBackendPortSetting, std::to_string(backend.port()).c_str(), 1);
        ::setenv("ZOVA_CONSOLE_LEVEL", "off", 1);
        // The port has to be in the environment by now, since the app reads it once per process
        // and a later change would go unnoticed.
        zova::AppWiring::install();
        tenant.install(backend);
        // The services below get this store as a bare pointer, so ownership stays here and the
        // store has to outlive their use of it.
        store = std::make_unique<zova::NUVPersistentStore>(zova::NUVPersistentStore::sharedModelBuilder());
        zova::NUVLearnPersistentService::useStore(store.get());
        zova::NUVCommunicationPersistentService::setStore(store.get());
        zova::NUVProgramPersistenceService::useStore(store.get());
        zova::NUVStreaksPersistentService::useStore(store.get());
        zova::NUVLeaderboardPersistentService::setStore(store.get());
        zova::NUVAchievementPersistentService::setStore(store.get());
        // Atomic, so the completion may set it from whichever thread it arrives on while the main
        // run loop polls it.
        std::atomic<bool> signedIn{false};
        auto& handler = zova::NUVLoginHandler::handlerInstance();
        handler.initToken(tenant.accountToken(), tenant.userName());
        handler.performLoginWithAttempts(1, false, [&signedIn](const std::optional<platform::Error>&) { signedIn = true; });
        (void)platform::RunLoop::main().runUntil([&signedIn] { return signedIn.load(); }, 20);
        // Replaced only after the sign-in, which needs the tenant's real answers; with "{}" on
        // these routes from the start, it could be handed an empty learner.
        for (const char* path : {"/learner", "/assets", "/achievements/badges", "/program/list", "/events/list",
                                 "/achievements/xp", "/leaderboard/list", "/streaks/levels", "/streaks/boostTopics",
                                 "/streaks/weekly"}) {
            BackendReply reply = BackendReply::json("{}");
            reply.delaySeconds = Delay;
            backend.setReply("GET", std::string(zova::backend::DemoTenant::BasePath) + path, reply);
        }
        using Slots = zova::NUVTaskServiceSlots;
        for (auto* slot : {&Slots::fetchZovaPlusAssetsAndRatings(), &Slots::fetchSpotlights(), &Slots::fetchCategories(),
                           &Slots::fetchSavedContent(), &Slots::fetchLikedContent(), &Slots::registeredDeviceList(),
                           &Slots::fetchBoostTopicOfTheWeek()})
            slot->install([](Slots::ErrorCompletion done) {
                // Waits on a queue instead of sleeping in the caller, so the delays of concurrent
                // tasks can overlap. The block holds its own copy of the completion, as the slot's
                // call has returned by the time it runs; nullopt reports no error.
                platform::DispatchQueue::global()->asyncAfter(Delay, [done] { done(std::nullopt); });
            });
        Slots::fetchRecommendations().install([](Slots::Done success, Slots::Failure) {
            platform::DispatchQueue::global()->asyncAfter(Delay, [success] { success(); });
        });
    }
};

using Start = std::function<void(NUVTaskQSKScheduler::Completion)>;

// Starts the work, then keeps the main run loop turning until the completion sets the flag, so
// steps that come back to the main thread can run. Blocking here instead would hold those steps
// up.
double millisecondsOf(const Start& start) {
    auto begin = std::chrono::steady_clock::now();
    std::atomic<bool> done{false};
    start([&done](NUVTaskQSKScheduler::ErrorList) { done = true; });
    (void)platform::RunLoop::main().runUntil([&done] { return done.load(); }, 30);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

// Wraps one task in a serial group of its own, so its lone time includes the scheduler's handling
// of a group and not just the task's calls.
Start alone(NUVTaskQSKScheduler::TaskFactory make) {
    return [make](NUVTaskQSKScheduler::Completion completion) {
        NUVTaskQSKScheduler::executeGroup({"bench.task", platform::DispatchQueue::Kind::Serial, {{make, nullptr}}},
                                          std::move(completion));
    };
}

// Sorts its own copy, so the caller's samples keep their order. Nine samples give index 4, the
// fifth smallest; an even count gives the upper of the middle two, and no samples give 0.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_RequiredGroup(benchmark::State& state) {
    // Made on the first call and kept for the process, so a repeated run neither signs in again
    // nor moves to another port. It is built before the loop, outside the timing.
    static Setting setting;
    // The ratios hold only while these two lists name the same tasks as the scheduler's two
    // halves; a task added to a half belongs here too.
    const std::vector<NUVTaskQSKScheduler::TaskFactory> serial = {
        NUVTaskBlocks::profileDetailsCompletion,    NUVTaskBlocks::contentAssetsCompletion,
        NUVTaskBlocks::recommendationsCompletion,   NUVTaskBlocks::fetchCategoriesCompletion,
        NUVTaskBlocks::achievementBadgesCompletion, NUVTaskBlocks::programsListCompletion};
    const std::vector<NUVTaskQSKScheduler::TaskFactory> concurrent = {
        NUVTaskBlocks::fetchZovaPlusAssetsAndRatingsCompletion, NUVTaskBlocks::eventsCompletion,
        NUVTaskBlocks::spotlightsCompletion,          NUVTaskBlocks::achievementsCompletion,
        NUVTaskBlocks::leaderboardWithCompletion,     NUVTaskBlocks::fetchStreaksCompletion,
        NUVTaskBlocks::fetchSavedContentsCompletion,  NUVTaskBlocks::fetchLikedContentsCompletion,
        NUVTaskBlocks::registedDeviceListWithCompletion};
    std::vector<double> serialHalf, serialSum, concurrentHalf, slowest;
    bool halvesFirst = true;
    for (auto _ : state) {
        double sum = 0, worst = 0;
        // Serial tasks add up, while concurrent ones are bounded by the slowest: lone times of 20,
        // 25 and 60 ms would give a sum of 105 or a worst of 60.
        auto measureAlone = [&] {
            for (const auto& make : serial) sum += millisecondsOf(alone(make));
            for (const auto& make : concurrent) worst = std::max(worst, millisecondsOf(alone(make)));
        };
        auto measureHalves = [&] {
            serialHalf.push_back(millisecondsOf(zova::NUVTaskScheduler::executeSynchronousRequiredTasksCompletion));
            concurrentHalf.push_back(millisecondsOf(zova::NUVTaskScheduler::executeAsynchronousRequiredTasksCompletion));
        };
        // With nine iterations the halves go first in five and the lone tasks in four.
        if (halvesFirst) {
            measureHalves();
            measureAlone();
        } else {
            measureAlone();
            measureHalves();
        }
        halvesFirst = !halvesFirst;
        serialSum.push_back(sum);
        slowest.push_back(worst);
    }
    state.counters["serial_ms"] = median(serialHalf);
    state.counters["serial_tasks_sum_ms"] = median(serialSum);
    // A ratio of medians, not a median of ratios: 132 ms for the half over a sum of 120 ms gives
    // 1.1.
    state.counters["serial_ratio"] = median(serialHalf) / median(serialSum);
    state.counters["concurrent_ms"] = median(concurrentHalf);
    state.counters["slowest_task_ms"] = median(slowest);
    state.counters["concurrent_ratio"] = median(concurrentHalf) / median(slowest);
}
// Real time, because the delays are spent waiting and would hardly show as CPU time. The
// benchmark's own time covers halves and lone runs together, so the results are in the counters.
BENCHMARK(BM_RequiredGroup)->Iterations(9)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
