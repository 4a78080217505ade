// The asset route against the least fetch of the same data. The route names 20 part numbers over
// 2 000 stored learn assets: it fetches every match by part-number prefix (ignoring case and
// diacritics) on the store's private context and answers the page on the scripted engine. The
// baseline fetches the same 20 rows by an IN predicate on their asset IDs on the same context and
// copies out the same values. Both run 50 times a round; the ratio is route / baseline.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/TypedKey.hpp"
#include "Platform/web/WebView.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/web/ui/NUVFetchAssetRequestHandler.hpp"
#include "bench/support/BenchLearner.hpp"
#include "bench/support/SideBySide.hpp"

namespace {

constexpr int Stored = 2000;
constexpr int Named = 20;
constexpr int CallsPerRound = 50;

struct World {
    platform::TemporaryContainer container;
    std::unique_ptr<zova::NUVPersistentStore> store;
    platform::ScriptedWebEngine::Installation engine;
    std::shared_ptr<platform::WebView> web;
    std::string route;
    std::vector<std::int64_t> namedIDs;

    World() {
        benchsupport::signInBenchLearner(4711);
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        if (!zova::registerStoreEntities(builder) || !zova::registerLearnEntities(builder)) std::abort();
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        zova::NUVLearnPersistentService::useStore(store.get());
        const auto& context = store->mainObjectContext();
        context->performAndWait([&] {
            for (int n = 1; n <= Stored; ++n) {
                auto asset = context->insert<zova::NUVLearnAssetMetaData>();
                asset->setAssetID(n);
                asset->setPartNumber("PN" + std::to_string(n) + "-" + std::to_string(n % 7) + "/A");
                asset->setTitle("Asset " + std::to_string(n));
            }
            if (!context->save()) std::abort();
        });
        route = "zova://asset/part/";
        for (int i = 0; i < Named; ++i) {
            const std::int64_t ID = 37 + i * 97;  // spread over the table
            namedIDs.push_back(ID);
            route += (i ? "&PN" : "PN") + std::to_string(ID) + "-1";
        }
        route += "/" + platform::percentEncode(R"({"successCallbackFunctionName":"found","identifier":3})",
                                               platform::URLCharacterSet::PathSegment);
        web = platform::WebView::make({{0, 0}, {375, 600}});
    }
};

void routeCalls(World& world, const platform::URLRequest& request) {
    for (int i = 0; i < CallsPerRound; ++i)
        zova::NUVFetchAssetRequestHandler::handleFetchAssetRequest(request, world.web, nullptr);
    platform::RunLoop::main().drainOnce();
}

void baselineFetches(World& world) {
    using Asset = zova::NUVLearnAssetMetaData;
    const auto& context = world.store->privateObjectContext();
    for (int i = 0; i < CallsPerRound; ++i) {
        std::vector<zova::NUVFetchAssetRequestHandler::Match> copied;
        context->performAndWait([&] {
            auto records = context->fetch<Asset>(platform::Fetch<Asset>(platform::in(Asset::assetIDKey, world.namedIDs)));
            if (!records || records->size() != world.namedIDs.size()) std::abort();
            for (const auto& record : *records)
                copied.push_back({record->assetID(), record->partNumber().value_or(""), record->title()});
        });
        benchmark::DoNotOptimize(copied);
    }
}

void BM_FetchAssetRouteAgainstFetchByID(benchmark::State& state) {
    World world;
    const platform::URLRequest request(*platform::URL::parse(world.route));
    routeCalls(world, request);  // warm both
    baselineFetches(world);
    benchsupport::SideBySide times;
    for (auto _ : state) times.round([&] { routeCalls(world, request); }, [&] { baselineFetches(world); });
    times.report(state, "route", "byID");
    zova::NUVLearnPersistentService::useStore(nullptr);
}
BENCHMARK(BM_FetchAssetRouteAgainstFetchByID)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
