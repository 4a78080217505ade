// The knowledge boost's screens over a learn store of 2 000 of the learner's assets, a boost of
// 10 of them: the detail's first screenful (what its opener reads, the screen made, laid out on a
// phone with its resource rows, and the ring's streak level read) and the card's configure, each
// beside the two store reads alone that both need (the topic and the boost's resources). Each
// pair in the same rounds, taking turns going first.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/kit/KitRegistration.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVBoost.hpp"
#include "Zova/streaks/data/NUVStreakLevel.hpp"
#include "Zova/streaks/data/NUVStreaksEntities.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "Zova/streaks/data/NUVWeeklyStreak.hpp"
#include "Zova/streaks/ui/StreaksRegistration.hpp"
#include "Zova/streaks/ui/boostdetail/KnowledgeBoostDetailsViewController.hpp"
#include "bench/support/BenchLearner.hpp"
#include "bench/support/PhoneWindow.hpp"
#include "bench/support/SideBySide.hpp"

// The card comes with its own branch; its case is built once its header is there.
#if __has_include("Zova/streaks/ui/boost/KnowledgeBoostCell.hpp")
#include "Zova/streaks/ui/boost/KnowledgeBoostCell.hpp"
// Set only when the card's header was found; the card's case further down is compiled under the
// same condition.
#define ZOVA_BENCH_BOOST_CARD 1
#endif

namespace {

using Streaks = zova::NUVStreaksPersistentService;
using Learn = zova::NUVLearnPersistentService;
using Resources = std::vector<std::shared_ptr<zova::NUVLearnAssetUserData>>;

constexpr std::int64_t BoostLearner = 501;
constexpr std::int64_t BoostTopic = 301;
constexpr int LearnAssets = 2000;
constexpr int BoostResources = 10;
// The LL suffix keeps the arithmetic in 64 bits: a day is 86 400 000 ms, and the 30 days used for
// the expiry come to 2 592 000 000, more than a 32-bit int holds.
constexpr std::int64_t DayMilliseconds = 24LL * 3600 * 1000;

// Runs main loop turns until one finds nothing to do, so work that queues more work is finished
// too. Work that requeued itself forever would keep this from returning.
void boostSettle() {
    while (platform::RunLoop::main().drainOnce()) {
    }
}

// The store, window and records that both cases share. Members are destroyed in reverse order, so
// the records go before the store, and the store before the container it was opened in; keep the
// declarations in this order.
struct BoostBench {
    platform::TemporaryContainer container;
    benchsupport::PhoneWindow phone;
    std::unique_ptr<zova::NUVPersistentStore> store;
    std::shared_ptr<zova::NUVBoost> boost;
    std::shared_ptr<zova::NUVStreakLevel> level;
    std::shared_ptr<zova::NUVWeeklyStreak> streak;
    std::vector<std::int64_t> principalIDs;

    // The order matters: the database folder is cleared before the store opens, the entities are
    // registered before the store is built from them, and the services get the store before the
    // screens read through them.
    BoostBench() {
        benchsupport::signInBenchLearner(BoostLearner);
        zova::registerKitLayouts();
        zova::TitleSupplementaryView::registerLayout();
        zova::registerStreaksLayouts();
        std::filesystem::remove_all(container.path() + "/Documents/Database");
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        if (!zova::registerStoreEntities(builder) || !zova::registerLearnEntities(builder) || !zova::registerStreakEntities(builder))
            std::abort();
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        Streaks::useStore(store.get());
        Learn::useStore(store.get());
        auto main = store->mainObjectContext();
        const std::int64_t expiry = platform::Clock::shared().now().millisecondsSince1970() + 30 * DayMilliseconds;
        platform::Array listed;
        // The boost's resources spread over the store, not its first rows.
        for (int i = 0; i < LearnAssets; ++i) {
            // Asset IDs run from 10000 to 11999 and principal IDs are ten times that, from 100000
            // to 119990. The ranges do not overlap, so a lookup by the wrong kind of ID finds
            // nothing.
            const std::int64_t assetID = 10000 + i;
            auto meta = main->insert<zova::NUVLearnAssetMetaData>();
            meta->setAssetID(assetID);
            meta->setPrincipalAssetID(assetID * 10);
            meta->setTitle("Resource " + std::to_string(i));
            meta->setTimeOnTask(1 + i % 9);
            meta->setExpirationTimestamp(expiry);
            // Every twentieth asset, 100 in all, belongs to the boost's topic 301. The others are
            // spread over topics 302 to 308.
            meta->setBoostTopicID(i % 20 == 0 ? BoostTopic : BoostTopic + 1 + i % 7);
            auto user = main->insert<zova::NUVLearnAssetUserData>();
            user->setAssetID(assetID);
            user->setLearnerID(BoostLearner);
            user->setIsCompleted(i % 3 == 0);
            user->setMetaData(meta);
            // The step is 2000 / 10 = 200 and the pick falls halfway, at i = 100, 300 and so on to
            // 1900. The first pick has principal ID 101000. All the picks are multiples of 20, so
            // they also belong to topic 301.
            if (i % (LearnAssets / BoostResources) == LearnAssets / BoostResources / 2) {
                principalIDs.push_back(assetID * 10);
                listed.push_back(assetID * 10);
            }
        }
        // Stops when changed constants no longer give the wanted count. With 1500 resources, for
        // example, the step would be 1 and all 2000 assets would be picked.
        if (principalIDs.size() != static_cast<std::size_t>(BoostResources)) std::abort();
        for (std::int64_t topicID : {BoostTopic, BoostTopic + 1, BoostTopic + 2}) {
            auto topic = main->insert<zova::NUVBoostTopic>();
            topic->setBoostTopicID(topicID);
            topic->setTitle("Topic " + std::to_string(topicID));
        }
        boost = main->insert<zova::NUVBoost>();
        boost->setLearnerID(BoostLearner);
        boost->setBoostID(BoostTopic);
        // Boost and streak are dated to the current period, each under its own key, as the clock
        // stands when the fixture is built.
        boost->setWeekOfTheYear(Streaks::periodNumber(Streaks::ShowWeeklyBoostsKey));
        boost->setPrincipalAssetIds(platform::Value(listed));
        boost->setCompletedPrincipalAssetIds(platform::Value(platform::Array{listed[0], listed[1], listed[2]}));
        boost->setCount(7);
        streak = main->insert<zova::NUVWeeklyStreak>();
        streak->setLearnerID(BoostLearner);
        streak->setWeekOfTheYear(Streaks::periodNumber(Streaks::ShowWeeklyStreaksKey));
        streak->setCount(16);
        for (std::int64_t each : {1, 4, 16, 32}) {
            auto record = main->insert<zova::NUVStreakLevel>();
            record->setLevel(each);
            // Keeps the level whose number equals the streak's count of 16; the card's case passes
            // both to configure.
            if (each == 16) level = record;
        }
        store->saveContext(main);
        boostSettle();
    }
    ~BoostBench() {
        phone.window->setRootViewController(nullptr);
        boostSettle();
        Streaks::useStore(nullptr);
        Learn::useStore(nullptr);
    }

    // The topic and the boost's resources, as the detail's opener and the card read them.
    std::size_t storeReads(std::shared_ptr<zova::NUVBoostTopic>& topic, Resources& resources) const {
        // Aborts unless the topic and all ten resources are found, so neither half of a round can
        // look fast by reading nothing.
        topic = Streaks::fetchBoostSynchronously(BoostTopic);
        resources = Learn::fetchAssetsForPrincipalAssetIDs(principalIDs);
        if (!topic || resources.size() != static_cast<std::size_t>(BoostResources)) std::abort();
        return resources.size();
    }
    // The baseline half of both cases: the same reads, with the records let go on return.
    std::size_t readsAlone() const {
        std::shared_ptr<zova::NUVBoostTopic> topic;
        Resources resources;
        return storeReads(topic, resources);
    }

    // The opener's reads, then the screen pushed and its first screenful laid out with the ring's
    // level read.
    std::size_t detailFirstScreenful() {
        // Starts with the same reads as the baseline, so the detail's time contains them, and what
        // lies above the baseline is the screen's own cost.
        std::shared_ptr<zova::NUVBoostTopic> topic;
        Resources resources;
        (void)storeReads(topic, resources);
        auto screen = std::make_shared<zova::KnowledgeBoostDetailsViewController>(std::make_shared<platform::GridLayout>());
        // The screen gets its data before it enters the window, so its first layout already has
        // the resources to show.
        screen->resources = resources;
        screen->boostTopic = topic;
        screen->boost = boost;
        phone.window->setRootViewController(platform::NavigationController::withRoot(screen));
        phone.window->layoutIfNeeded();
        boostSettle();
        // The first layout can leave work on the main loop; after that has run, a second pass lays
        // out whatever it changed before the cells are counted.
        phone.window->layoutIfNeeded();
        const std::size_t shown = screen->gridView()->visibleCells().size();
        // The overview and at least a few rows under the topic's title.
        if (shown < 3 || screen->sections.size() != 2) {
            std::fprintf(stderr, "the detail showed %zu cells in %zu sections\n", shown, screen->sections.size());
            std::abort();
        }
        return shown;
    }
};

// Built on first use, so the seeding happens once, before the first case's loop, and is not part
// of any round. The object is never deleted and stays valid until the process ends.
BoostBench& boostBench() {
    static auto* shared = new BoostBench();
    return *shared;
}

void BM_BoostDetailFirstScreenfulBesideStoreReads(benchmark::State& state) {
    const bool endedAtOnce = platform::Animation::endsImmediately();
    // Animations end at once, so their duration does not enter the timings. The earlier setting is
    // put back at the end because it is global.
    platform::Animation::setEndsImmediately(true);
    {
        auto& bench = boostBench();
        benchsupport::SideBySide timing;
        std::size_t cells = 0, records = 0;
        for (auto _ : state) {
            timing.round([&] { cells = bench.detailFirstScreenful(); }, [&] { records = bench.readsAlone(); });
            // Takes the screen down outside the two timed lambdas, so its removal is charged to
            // neither side and the next round starts from an empty window.
            bench.phone.window->setRootViewController(nullptr);
            boostSettle();
        }
        timing.report(state, "detail", "reads");
        state.counters["cells"] = static_cast<double>(cells);
        state.counters["resources"] = static_cast<double>(records);
    }
    platform::Animation::setEndsImmediately(endedAtOnce);
}
BENCHMARK(BM_BoostDetailFirstScreenfulBesideStoreReads)->Unit(benchmark::kMillisecond)->Iterations(40);

#ifdef ZOVA_BENCH_BOOST_CARD
void BM_BoostCardConfigureBesideStoreReads(benchmark::State& state) {
    const bool endedAtOnce = platform::Animation::endsImmediately();
    platform::Animation::setEndsImmediately(true);
    {
        auto& bench = boostBench();
        auto card = zova::KnowledgeBoostCell::loadFromLayout();
        if (!card) std::abort();
        // As wide as the window less 40 points, with a fixed height of 160.
        card->setFrame({0, 0, bench.phone.window->bounds().width() - 40, 160});
        bench.phone.window->addSubview(card);
        benchsupport::SideBySide timing;
        for (auto _ : state) {
            timing.round(
                [&] {
                    // The same card is configured again each round, so loading its layout is not
                    // measured. Laying it out at once brings that work into the card's half.
                    card->configure(bench.boost, bench.level, false, bench.streak);
                    card->layoutIfNeeded();
                },
                [&] { (void)bench.readsAlone(); });
            if (card->statusText().empty()) std::abort();
        }
        timing.report(state, "card", "reads");
        // The window belongs to the shared fixture, so the card must not stay behind in it.
        card->removeFromSuperview();
    }
    platform::Animation::setEndsImmediately(endedAtOnce);
}
BENCHMARK(BM_BoostCardConfigureBesideStoreReads)->Unit(benchmark::kMillisecond)->Iterations(200);
#endif

}  // namespace

BENCHMARK_MAIN();
