// The content viewer relaying the uploader's progress into its page, on the scripted engine (no
// display needed; run alone: --benchmark_filter=ViewerUploadProgress): 1000 overall-progress
// notifications posted for the asset's stored upload link, each delivered on the main queue, its
// link read from the store and the event evaluated, against 1000 bare evaluations of the same
// texts in the same web view. Target: at most 3 x.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/upload/data/MediaUploadPersistentService.hpp"
#include "Zova/upload/data/NUVUploadEntities.hpp"
#include "Zova/upload/data/NUVUploadLink.hpp"
#include "Zova/upload/data/UploadManager.hpp"
#include "Zova/web/ui/NUVBridgedWebView.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"

namespace {

// This count sets how many user infos are built and how many evaluations a run must add, so both
// sides of the check move together.
constexpr int uploadNotifications = 1000;
// The same ID goes into the stored link, the asset's metadata and each posted notification. If one
// of them differed, the notifications would no longer be for this asset's upload.
constexpr std::int64_t uploadBenchLink = 7001;

double uploadBenchMsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Members are destroyed in reverse order, so the engine installation, declared first, outlives the
// store, the application and the viewer. Keep it first when adding members.
struct UploadBenchWorld {
    platform::ScriptedWebEngine::Installation engine;
    std::unique_ptr<zova::NUVPersistentStore> store;
    std::shared_ptr<platform::Application> app;
    std::shared_ptr<zova::WebViewViewController> viewer;
    // Stays false when the constructor returns early, whether an entity registration or the save
    // failed, and the caller then skips the benchmark.
    bool ready = false;

    UploadBenchWorld() {
        // The process ID in the folder name keeps two runs at the same time from sharing a
        // container.
        auto root = std::filesystem::temp_directory_path() / ("zova-bench-viewer-upload-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        platform::AppContainer::setRoot(root.string());
        auto learner = std::make_shared<zova::NUVLearnerDetails>();
        // The learner ID 501 is repeated on the link and on the asset's record below, so that all
        // three belong to the signed-in learner.
        learner->learnerID = 501;
        zova::NUVAppSession::sharedSession().setLearnerDetails(learner);
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        if (!zova::registerStoreEntities(builder) || !zova::registerLearnEntities(builder) ||
            !zova::registerUploadEntities(builder))
            return;
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        // The service is handed a raw pointer while this struct keeps ownership, which is why the
        // destructor passes null before the store is freed.
        zova::MediaUploadPersistentService::useStore(store.get());
        const auto& main = store->mainObjectContext();
        auto link = main->insert<zova::NUVUploadLink>();
        link->setUploadLinkID(uploadBenchLink);
        link->setLearnerID(501);
        link->setPartNumber("MU-7001");
        auto record = main->insert<zova::NUVLearnAssetUserData>();
        auto metaData = main->insert<zova::NUVLearnAssetMetaData>();
        metaData->setAssetID(2008);
        metaData->setUploadLinkID(uploadBenchLink);
        record->setAssetID(2008);
        record->setLearnerID(501);
        record->setMetaData(metaData);
        // The link and the record are saved before the viewer is made for that record.
        if (!main->save()) return;
        app = std::make_shared<platform::Application>();
        platform::Application::setShared(app);
        viewer = zova::WebViewViewController::makeForAsset(record);
        (void)viewer->view();
        // The web view is looked for after view() has been called, since that call is made just
        // for its effect and its result is dropped.
        ready = viewer->webView() != nullptr;
    }
    // The viewer goes first, while the application, the store and the learner are still in place.
    // The shared pointers are cleared next, and the members themselves are freed after this body,
    // so no global is left pointing at a dead store.
    ~UploadBenchWorld() {
        viewer.reset();
        platform::Application::setShared(nullptr);
        zova::MediaUploadPersistentService::useStore(nullptr);
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    }
    // A running total since the page was made, so callers compare two readings rather than use one
    // alone.
    std::size_t evaluations() { return engine->page(*viewer->webView())->evaluations.size(); }
};

// Percentages that are not all whole, as the uploader's averages are.
double uploadBenchProgress(int i) { return static_cast<double>(i % 999) / 1000.0; }

// What the uploader posts, made before the clock starts (its work, not the relay's).
std::vector<platform::Value> uploadBenchUserInfos() {
    // An i of 1 gives 0.001 and 998 gives 0.998, then 999 wraps to 0, so the progress never
    // reaches 1.
    std::vector<platform::Value> infos;
    for (int i = 0; i < uploadNotifications; ++i)
        infos.emplace_back(platform::Dictionary{{"uploadID", uploadBenchLink}, {"progress", uploadBenchProgress(i)}});
    return infos;
}

// Returns the milliseconds taken, or -1 unless the page gained exactly one evaluation per
// notification. The infos are moved into the posts, so each call builds its own set.
double relayedNotifications(UploadBenchWorld& world) {
    auto infos = uploadBenchUserInfos();
    const std::size_t before = world.evaluations();
    auto start = std::chrono::steady_clock::now();
    for (auto& info : infos)
        platform::NotificationCenter::defaultCenter().post(zova::UploadManager::OverallProgressNotification, nullptr,
                                                           std::move(info));
    // Passes repeat until one reports nothing run, so work queued by a delivered notification is
    // run and timed too.
    while (platform::RunLoop::main().drainOnce() > 0) {
    }
    double ms = uploadBenchMsSince(start);
    return world.evaluations() - before == static_cast<std::size_t>(uploadNotifications) ? ms : -1;
}

// Drains the main queue in the same way as the relay side, so both times include whatever the
// evaluations leave queued.
double bareEvaluations(UploadBenchWorld& world, const std::vector<std::string>& texts) {
    auto start = std::chrono::steady_clock::now();
    for (const auto& text : texts) world.viewer->webView()->evaluate(text);
    while (platform::RunLoop::main().drainOnce() > 0) {
    }
    return uploadBenchMsSince(start);
}

void BM_ViewerUploadProgress1000(benchmark::State& state) {
    UploadBenchWorld world;
    if (!world.ready) {
        state.SkipWithError("the viewer could not be set up");
        return;
    }
    // The texts the relay gives the page, taken from a first run (also the warm-up).
    const std::size_t first = world.evaluations();
    if (relayedNotifications(world) < 0) {
        state.SkipWithError("not every notification reached the page");
        return;
    }
    std::vector<std::string> texts;
    const auto& page = world.engine->page(*world.viewer->webView())->evaluations;
    // Starting at the earlier count leaves out scripts evaluated while the viewer was set up. The
    // texts are copied because later evaluations extend the same list.
    for (std::size_t i = first; i < page.size(); ++i) texts.push_back(page[i].script);
    bareEvaluations(world, texts);

    std::vector<double> relayed, bare;
    // The sides alternate within each round, so a slow spell of the machine tends to fall on both.
    for (auto _ : state)
        for (int round = 0; round < 9; ++round) {
            relayed.push_back(relayedNotifications(world));
            bare.push_back(bareEvaluations(world, texts));
        }
    std::sort(relayed.begin(), relayed.end());
    std::sort(bare.begin(), bare.end());
    // Nine rounds in the single iteration give nine samples a side, and index 4 of the sorted list
    // is the middle one.
    const double relayedMedian = relayed[relayed.size() / 2], bareMedian = bare[bare.size() / 2];
    state.counters["relayed_ms"] = relayedMedian;
    state.counters["bare_ms"] = bareMedian;
    state.counters["relayed_over_bare"] = bareMedian > 0 ? relayedMedian / bareMedian : 0;
}
// One iteration is fixed because the rounds are inside the loop. The time the library prints
// covers both sides together, so read the counters for the result.
BENCHMARK(BM_ViewerUploadProgress1000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
