// The page form of a leaderboard with 2 000 rows (the peers made in a scratch context on the
// store's coordinator, ranked, the rows to show chosen for a display size of 10 with the learner's
// row lowest) against reading the same 2 000 names and scores into a vector and sorting it, in the
// same run. The handler's own share is the managed peers and the row checks. Target: at most 4 x.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Zova/leaderboards/data/NUVLeaderboard.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/web/ui/NUVLeaderboardRequestHandler.hpp"
#include "bench/support/SideBySide.hpp"

namespace {

constexpr int rowCount = 2000;
constexpr int displaySize = 10;

struct Setup {
    std::unique_ptr<zova::NUVPersistentStore> store;
    platform::Value payload;

    Setup() {
        platform::Log::setMinimumLevel(platform::Log::Level::Error);
        auto root = std::filesystem::temp_directory_path() / ("zova-bench-leaderboard-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        platform::AppContainer::setRoot(root.string());
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        (void)zova::registerStoreEntities(builder);
        (void)zova::registerLeaderboardEntities(builder);
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        platform::Array rows;
        for (int i = 0; i < rowCount; ++i) {
            // Scores spread with ties; the learner's row scores lowest.
            bool me = i == rowCount / 2;
            platform::Dictionary row{{"name", "Player " + std::to_string(i)},
                                     {"score", me ? std::int64_t(-1) : std::int64_t((i * 7919) % 1500)}};
            if (me) row.set("currentUser", true);
            rows.push_back(std::move(row));
        }
        payload = platform::Dictionary{{"title", "Team"}, {"displaySize", displaySize}, {"leaderboardArray", std::move(rows)}};
    }
};

Setup& setup() {
    static Setup made;
    return made;
}

std::size_t lastShown = 0;
bool lastInList = true;

void pageForm() {
    Setup& s = setup();
    auto context = platform::ManagedObjectContext::make(platform::ManagedObjectContext::ConcurrencyType::MainQueue,
                                                        s.store->persistentContainer()->persistentStoreCoordinator());
    auto leaderboard = zova::NUVLeaderboardRequestHandler::pageLeaderboard(s.payload, context);
    lastShown = leaderboard.peers.size();
    lastInList = leaderboard.isInList;
}

std::size_t baselineTop = 0;

void baseline() {
    Setup& s = setup();
    std::vector<std::pair<std::int64_t, std::string>> scores;
    const platform::Array& rows = *s.payload.find("leaderboardArray")->array();
    scores.reserve(rows.size());
    for (const platform::Value& row : rows) scores.emplace_back(*row.find("score")->integerValue(), *row.find("name")->text());
    std::stable_sort(scores.begin(), scores.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    baselineTop = scores.empty() ? 0 : std::size_t(scores.front().first);
}

void BM_PageLeaderboard(benchmark::State& state) {
    benchsupport::SideBySide rounds;
    for (auto _ : state)
        for (int i = 0; i < 30; ++i) rounds.round(pageForm, baseline);
    // Ten rows or a few more for ties, then the learner's.
    if (lastShown < displaySize + 1 || lastInList) {
        state.SkipWithError("the page leaderboard did not show the top rows and the learner");
        return;
    }
    rounds.report(state, "page_form", "sorted_vector");
    benchmark::DoNotOptimize(baselineTop);
}
BENCHMARK(BM_PageLeaderboard)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
