// The accessible-assets route against the least work giving the page the same text. The route
// reads the payload, fetches the learner's 2 000 stored learn assets on the store's main context,
// writes the list and has the scripted engine evaluate the reply. The baseline runs the same fetch
// on the same context, copies out the same four values and writes the same JSON. Both run 10 times
// a round; the ratio is route / baseline.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/TypedKey.hpp"
#include "Platform/web/WebView.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Zova/foundation/NUVArrayAdditions.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/web/ui/NUVAccessibleAssetsRequestHandler.hpp"
#include "bench/support/BenchLearner.hpp"
#include "bench/support/SideBySide.hpp"

namespace {

// One id signs the learner in, owns the stored records and filters the baseline's fetch; if these
// differed, the fetch would not find the records.
constexpr std::int64_t Learner = 4711;
constexpr int Stored = 2000;
// Both sides loop this often, so the ratio compares equal amounts of work.
constexpr int CallsPerRound = 10;

// Members are destroyed in reverse order: the web view goes before its engine, and the store
// before the container that holds its files. Keep that order when adding a member.
struct World {
    platform::TemporaryContainer container;
    std::unique_ptr<zova::NUVPersistentStore> store;
    platform::ScriptedWebEngine::Installation engine;
    std::shared_ptr<platform::WebView> web;
    platform::URL route;

    World() {
        benchsupport::signInBenchLearner(Learner);
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        if (!zova::registerStoreEntities(builder) || !zova::registerLearnEntities(builder)) std::abort();
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        // The service gets a bare pointer while this struct keeps ownership, so the pointer has to
        // be withdrawn before the struct goes away.
        zova::NUVLearnPersistentService::useStore(store.get());
        const auto& context = store->mainObjectContext();
        context->performAndWait([&] {
            for (int n = 1; n <= Stored; ++n) {
                auto asset = context->insert<zova::NUVLearnAssetMetaData>();
                asset->setAssetID(n);
                asset->setPartNumber("PN" + std::to_string(n));
                asset->setTitle("Asset " + std::to_string(n));
                // Every tenth asset is a video: 200 of 2000, the rest resources. Neither type is
                // one the baseline's filter excludes, so all the records come back.
                asset->setAssetContentType(std::string(n % 10 == 0 ? "VIDEO" : "RESOURCE"));
                auto record = context->insert<zova::NUVLearnAssetUserData>();
                record->setAssetID(n);
                record->setLearnerID(Learner);
                record->setIsCompleted(n % 3 == 0);
                record->setMetaData(asset);
            }
            if (!context->save()) std::abort();
        });
        // The payload is encoded twice: an opening brace becomes %7B, then %257B, so decoding once
        // still leaves encoded text. The callback name and the identifier 3 are the ones the
        // baseline writes into its script.
        route = *platform::URL::parse(
            std::string("https://content.example") + zova::NUVAccessibleAssetsRequestHandler::InitAccessibleAssetsPrefix +
            platform::percentEncode(
                platform::percentEncode(R"({"functionname":"initAccessibleAssets","successCallback":"page.assets","identifier":3})",
                                        platform::URLCharacterSet::PathSegment),
                platform::URLCharacterSet::PathSegment));
        web = platform::WebView::make({{0, 0}, {375, 600}});
    }
    std::size_t evaluated() {
        const auto* page = engine->page(*web);
        return page ? page->evaluations.size() : 0;
    }
};

// The count is taken before the calls, so a reply that arrives during the loop is included. The
// main loop then runs until exactly ten more evaluations are recorded, for example from 10 to 20
// in the first timed round after the warm-up. A missing reply ends the benchmark instead of giving
// a false time.
void routeCalls(World& world) {
    const std::size_t before = world.evaluated();
    for (int i = 0; i < CallsPerRound; ++i)
        zova::NUVAccessibleAssetsRequestHandler::handleInitAccessibleAssetsRequest(world.route, world.web);
    if (!platform::RunLoop::main().runUntil([&] { return world.evaluated() == before + CallsPerRound; }, 60)) std::abort();
}

void baselineFetches(World& world) {
    using Record = zova::NUVLearnAssetUserData;
    using Asset = zova::NUVLearnAssetMetaData;
    const auto& context = world.store->mainObjectContext();
    for (int i = 0; i < CallsPerRound; ++i) {
        std::string script;
        context->performAndWait([&] {
            auto type = Record::metaDataKey / Asset::assetContentTypeKey;
            // Records whose asset has no type are let in by a clause of their own, since a missing
            // value cannot be relied on to pass a "not in" test.
            auto records = context->fetch<Record>(platform::Fetch<Record>(
                Record::learnerIDKey == Learner &&
                (platform::isNil(type) || !platform::in(type, std::vector<std::string>{"COURSE", "RECOMMENDATION"}))));
            // A short or failed fetch would make the baseline look faster than it is, so the run
            // stops.
            if (!records || records->size() != Stored) std::abort();
            platform::Array assets;
            assets.reserve(records->size());
            for (const auto& record : *records) {
                auto asset = record->metaData();
                // The part number, id and title are read without a check because the fixture sets
                // them on every record; only the completed flag has a fallback.
                assets.push_back(platform::Dictionary{{"partNumber", *asset->partNumber()},
                                                      {"assetID", *record->assetID()},
                                                      {"assetTitle", *asset->title()},
                                                      {"completed", record->isCompleted().value_or(false)}});
            }
            script = "page.assets(3, " +
                     zova::NUVStringAdditions::stringByReplacingBadUnicodeInJSON(*zova::NUVArrayAdditions::jsonString(assets)) +
                     ");";
        });
        // Nothing reads the script, so this keeps the work of building it from being optimised
        // away.
        benchmark::DoNotOptimize(script);
    }
}

void BM_AccessibleAssetsRouteAgainstFetchAndWrite(benchmark::State& state) {
    World world;
    routeCalls(world);  // warm both
    baselineFetches(world);
    benchsupport::SideBySide times;
    // Each round times ten route calls and ten baseline fetches side by side, so ten iterations
    // make 100 of each, warm-up aside.
    for (auto _ : state) times.round([&] { routeCalls(world); }, [&] { baselineFetches(world); });
    times.report(state, "route", "fetchAndWrite");
    // This must come before the world is destroyed at the end of the function, or the service
    // would be left pointing at a store that is gone.
    zova::NUVLearnPersistentService::useStore(nullptr);
}
BENCHMARK(BM_AccessibleAssetsRouteAgainstFetchAndWrite)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
