// A collection of 2 000 stored assets bound to a fetched-results list with a screenful shown: an
// import that changes 20, inserts 3 and deletes 2 (one save of the main context), replayed by the
// kit's collection binder as one recorded batch, against the same import followed by a full reload
// and re-layout of the same grid. Both sides include the save and the list's change tracking; the
// list's own part (replay or reload, and the layout after it) is reported beside.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/FetchedResultsController.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/TypedKey.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Zova/kit/NUVFetchedResultsCollectionController.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "bench/support/BenchLearner.hpp"
#include "bench/support/PhoneWindow.hpp"

namespace {

using zova::NUVLearnAssetUserData;

constexpr int StoredAssets = 2000;
constexpr int Changed = 20, Inserted = 3, Deleted = 2;
constexpr std::int64_t ReplayLearner = 4811;

class ReplayBenchCell : public platform::GridCell {
public:
    ReplayBenchCell() {
        label->setFrame({16, 0, 343, 44});
        contentView()->addSubview(label);
    }
    std::shared_ptr<platform::Label> label = std::make_shared<platform::Label>();
};

void configureReplayBenchCell(platform::GridCell& cell, const std::shared_ptr<platform::ManagedObject>& object) {
    auto asset = std::static_pointer_cast<NUVLearnAssetUserData>(object);
    static_cast<ReplayBenchCell&>(cell).label->setText("Asset " + std::to_string(asset->assetID().value_or(0)) +
                                                      (asset->isFavorite().value_or(false) ? " *" : ""));
}

double replayBenchSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The kit's binder: records the set and replays it as one batch.
class ReplayingAssets : public zova::NUVFetchedResultsCollectionController {
public:
    double listMs = 0;  // the replay of the last set, the store's work left out
    void controllerDidChangeContent(platform::FetchedResultsController& controller) override {
        auto start = std::chrono::steady_clock::now();
        NUVFetchedResultsCollectionController::controllerDidChangeContent(controller);
        collectionView()->layoutIfNeeded();
        listMs = replayBenchSince(start);
    }
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override {
        auto cell = grid.dequeueReusableCell("asset", path);
        configureReplayBenchCell(*cell, fetchedResultsController()->objectAtIndexPath(path));
        return cell;
    }
};

// The same list reloaded in full and laid out again at the end of every change set.
class ReloadingAssets : public zova::NUVFetchedResultsCollectionController {
public:
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override {
        auto cell = grid.dequeueReusableCell("asset", path);
        configureReplayBenchCell(*cell, fetchedResultsController()->objectAtIndexPath(path));
        return cell;
    }
    void controllerDidChangeObject(platform::FetchedResultsController&, const std::shared_ptr<platform::ManagedObject>&,
                                   std::optional<platform::IndexPath>, ChangeType, std::optional<platform::IndexPath>) override {}
    double listMs = 0;
    void controllerDidChangeContent(platform::FetchedResultsController&) override {
        auto start = std::chrono::steady_clock::now();
        collectionView()->reloadData();
        collectionView()->layoutIfNeeded();
        listMs = replayBenchSince(start);
    }
};

struct ReplayBench : benchsupport::PhoneWindow {
    platform::TemporaryContainer container;
    std::unique_ptr<zova::NUVPersistentStore> store;
    std::shared_ptr<platform::ManagedObjectContext> main;
    std::int64_t nextID = 1;
    int round = 0;

    ReplayBench() {
        benchsupport::signInBenchLearner(ReplayLearner);
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        if (!zova::registerStoreEntities(builder) || !zova::registerLearnEntities(builder)) throw std::runtime_error("model");
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        main = store->mainObjectContext();
        // Spaced IDs, so the imports' new assets land between the stored ones.
        for (int n = 0; n < StoredAssets; ++n) insertAsset(nextID++ * 10);
        store->saveContext(main);
    }

    void insertAsset(std::int64_t assetID) {
        auto asset = main->insert<NUVLearnAssetUserData>();
        asset->setLearnerID(ReplayLearner);
        asset->setAssetID(assetID);
        asset->setIsFavorite(false);
    }

    std::shared_ptr<platform::FetchedResultsController> fetch() {
        auto request = platform::Fetch<NUVLearnAssetUserData>(NUVLearnAssetUserData::learnerIDKey == ReplayLearner)
                           .sortedBy(NUVLearnAssetUserData::assetIDKey.ascending());
        return platform::FetchedResultsController::make(request, main);
    }

    template <class Binder>
    std::shared_ptr<Binder> bind() {
        auto layout = std::make_shared<platform::FlowLayout>();
        layout->setItemSize({375, 44});
        layout->setMinimumLineSpacing(0);
        auto grid = std::make_shared<platform::GridView>(window->bounds(), layout);
        grid->registerCell<ReplayBenchCell>("asset");
        auto binder = std::make_shared<Binder>();
        binder->setCollectionView(grid);
        binder->setFetchedResultsController(fetch());
        window->setRootView(grid);
        window->layoutIfNeeded();
        return binder;
    }

    // One import: 20 changed across the list (some on screen), 3 new between stored ones, 2 gone.
    void import(zova::NUVFetchedResultsCollectionController& binder) {
        auto objects = binder.fetchedResultsController()->fetchedObjects();
        if (objects.size() < std::size_t(StoredAssets)) throw std::runtime_error("the store lost assets");
        std::size_t step = objects.size() / Changed;
        for (int n = 0; n < Changed; ++n) {
            auto asset = std::static_pointer_cast<NUVLearnAssetUserData>(objects[(n * step + round) % objects.size()]);
            asset->setIsFavorite(!asset->isFavorite().value_or(false));
        }
        for (int n = 0; n < Inserted; ++n) insertAsset((n * 600 + round * 7) * 10 + 5);
        for (int n = 0; n < Deleted; ++n) main->deleteObject(objects[(n * 900 + round * 11 + 3) % objects.size()]);
        store->saveContext(main);
        binder.collectionView()->layoutIfNeeded();
        ++round;
    }
};

double replayBenchMedian(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_CollectionReplayAgainstFullReload(benchmark::State& state) {
    ReplayBench bench;
    auto replaying = bench.bind<ReplayingAssets>();
    auto reloading = bench.bind<ReloadingAssets>();
    // Only the side being timed hears the store, and its grid is the one on screen.
    auto show = [&](zova::NUVFetchedResultsCollectionController& on, zova::NUVFetchedResultsCollectionController& off) {
        off.stopFetching();
        on.startFetching();
        bench.window->setRootView(on.collectionView());
        bench.window->layoutIfNeeded();
    };
    auto timedImport = [&](zova::NUVFetchedResultsCollectionController& binder) {
        auto start = std::chrono::steady_clock::now();
        bench.import(binder);
        return replayBenchSince(start);
    };
    std::vector<double> replayMs, reloadMs, ratios, replayListMs, reloadListMs, listRatios;
    bool replayFirst = true;
    for (auto _ : state) {
        double replay = 0, reload = 0;
        auto runReplay = [&] {
            show(*replaying, *reloading);
            replay = timedImport(*replaying);
            if (replaying->lastReplay() != zova::NUVFetchedResultsChanges::Replay::Items)
                throw std::runtime_error("the binder did not replay a batch");
        };
        auto runReload = [&] {
            show(*reloading, *replaying);
            reload = timedImport(*reloading);
        };
        // Taking turns going first, so neither always meets a warm cache.
        if (replayFirst) runReplay(), runReload();
        else runReload(), runReplay();
        replayFirst = !replayFirst;
        replayMs.push_back(replay);
        reloadMs.push_back(reload);
        ratios.push_back(replay / reload);
        replayListMs.push_back(replaying->listMs);
        reloadListMs.push_back(reloading->listMs);
        listRatios.push_back(replaying->listMs / reloading->listMs);
    }
    state.counters["record_replay_ms"] = replayBenchMedian(replayMs);
    state.counters["full_reload_ms"] = replayBenchMedian(reloadMs);
    state.counters["ratio"] = replayBenchMedian(ratios);
    // The list's own part of the same rounds: the replay or the reload and the layout after it.
    state.counters["replay_list_ms"] = replayBenchMedian(replayListMs);
    state.counters["reload_list_ms"] = replayBenchMedian(reloadListMs);
    state.counters["list_ratio"] = replayBenchMedian(listRatios);
}
BENCHMARK(BM_CollectionReplayAgainstFullReload)->Unit(benchmark::kMillisecond)->Iterations(12);

}  // namespace
