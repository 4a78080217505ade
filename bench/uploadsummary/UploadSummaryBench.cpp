// The init route's summary of one upload link, as the route makes it once the details arrived:
// the stored link's facts read, the shared manager's uploads of the link counted on its queue, the
// accepted categories' names looked up in the content's language, the object made and written as
// pretty JSON. Against it, in the same rounds: the same two lists counted directly, as their
// owners hand them out (the stored link's file details, the manager's `uploads()`). The link holds
// 500 stored files, the manager 500 uploads of it in progress. Counters over 1000 summaries a
// round: summary_ms, count_ms and their ratio (target: at most 2 x); and beside a count that
// sizes the manager's list inside a block on its queue without copying it (count_on_queue_ms,
// ratio_to_count_on_queue), which shows the summary's fixed cost (the display-text table read
// from its file, the object, its JSON).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/api/NUVConsole.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/foundation/NUVDictionaryAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVCategory.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/upload/data/MediaUploadPersistentService.hpp"
#include "Zova/upload/data/NUVUploadEntities.hpp"
#include "Zova/upload/data/NUVUploadLink.hpp"
#include "Zova/upload/data/UploadManager.hpp"
#include "Zova/web/ui/MediaUploadHandler.hpp"
#include "bench/support/SideBySide.hpp"

namespace {

constexpr std::int64_t Link = 7001;
constexpr int Files = 500;
constexpr int Repeats = 1000;

struct Setup {
    platform::TemporaryContainer container;
    std::unique_ptr<zova::NUVPersistentStore> store;
    std::shared_ptr<zova::NUVUploadLink> link;
    std::shared_ptr<zova::UploadManager> manager;

    Setup() {
        zova::NUVConsole::setMinimumLevel(zova::NUVConsole::Level::Off);
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = 1;
        details->authToken = "bench";
        details->preferredLocaleCode = "en_US";
        for (std::int64_t code : {1, 2}) {
            auto category = std::make_shared<zova::NUVCategory>();
            category->categoryType = "UploadLinkFileType";
            category->categoryCode = code;
            category->translationKey = code == 1 ? "K.PHOTO" : "K.DOC";
            details->categories.push_back(category);
        }
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        platform::Error error;
        (void)zova::NUVLocalizationPersistentService::saveLocalization(
            platform::Dictionary{{"en_US", platform::Dictionary{{"ZOVA", platform::Dictionary{{"K.PHOTO", "Photos"}, {"K.DOC", "Documents"}}}}}},
            &error);
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        (void)zova::registerStoreEntities(builder);
        (void)zova::registerUploadEntities(builder);
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        zova::MediaUploadPersistentService::useStore(store.get());

        platform::Array fileDetails;
        for (int i = 0; i < Files; ++i)
            fileDetails.push_back(platform::Dictionary{{"fileUUID", "stored-" + std::to_string(i)}, {"fileName", "f.jpg"}});
        platform::Dictionary json{{"uploadLinkId", Link},         {"partNumber", "MU-7001"},
                                  {"displayEndDate", 1},          {"submissionEndDate", 1767225600000},
                                  {"acceptedFileTypeIds", platform::Array{1, 2}}, {"maxNumberOfFiles", 1000},
                                  {"fileDetails", std::move(fileDetails)}};
        const auto& main = store->mainObjectContext();
        zova::NUVUploadLink::saveUploadLinks(json, main, store.get(), main, nullptr);
        link = zova::MediaUploadPersistentService::fetchUploadLink(Link);

        manager = zova::UploadManager::shared();
        std::vector<zova::UploadItem> items;
        for (int i = 0; i < Files; ++i) {
            zova::UploadItem item;
            item.fileUUID = "uploading-" + std::to_string(i);
            item.fileName = *item.fileUUID + ".jpg";
            item.uploadLinkID = Link;
            items.push_back(std::move(item));
        }
        manager->dataSourceQueue()->sync([&] { manager->mergeUploads(Link, items); });
    }
};

Setup& setup() {
    static Setup made;
    return made;
}

std::int64_t lastSummaryCount = 0;

void summaries() {
    Setup& s = setup();
    for (int i = 0; i < Repeats; ++i) {
        auto facts = zova::MediaUploadHandler::LinkFacts::of(*s.link);
        auto summary = zova::MediaUploadHandler::summary(facts, zova::MediaUploadHandler::uploadsInProgress(Link), "en_US");
        auto json = zova::NUVDictionaryAdditions::jsonString(summary);
        benchmark::DoNotOptimize(json);
        lastSummaryCount = summary["numAttachments"].integerValue().value_or(-1);
    }
}

std::int64_t lastCount = 0;

// The two lists as their owners hand them out (the stored link's file details, the manager's
// uploads taken on its queue), counted.
void counts() {
    Setup& s = setup();
    for (int i = 0; i < Repeats; ++i) {
        const auto& files = s.link->fileDetails();
        std::int64_t stored = files && files->array() ? static_cast<std::int64_t>(files->array()->size()) : 0;
        auto uploads = s.manager->uploads();
        auto found = uploads.find(Link);
        lastCount = stored + (found == uploads.end() ? 0 : static_cast<std::int64_t>(found->second.size()));
        benchmark::DoNotOptimize(lastCount);
    }
}

std::int64_t lastQueueCount = 0;

// The same count without the copy: the manager's list sized inside a block on its queue.
void countsOnQueue() {
    Setup& s = setup();
    for (int i = 0; i < Repeats; ++i) {
        const auto& files = s.link->fileDetails();
        std::int64_t stored = files && files->array() ? static_cast<std::int64_t>(files->array()->size()) : 0;
        std::int64_t uploading = 0;
        s.manager->dataSourceQueue()->sync([&] {
            auto& uploads = s.manager->uploadsOnQueue();
            if (auto found = uploads.find(Link); found != uploads.end()) uploading = static_cast<std::int64_t>(found->second.size());
        });
        lastQueueCount = stored + uploading;
        benchmark::DoNotOptimize(lastQueueCount);
    }
}

bool listsAgree() { return lastSummaryCount == 2 * Files && lastCount == 2 * Files && lastQueueCount == 2 * Files; }

void BM_UploadSummary(benchmark::State& state) {
    benchsupport::SideBySide rounds;
    for (auto _ : state)
        for (int i = 0; i < 10; ++i) rounds.round(summaries, counts);
    lastQueueCount = 2 * Files;
    if (!listsAgree()) return state.SkipWithError("the summary and the count disagree with the lists");
    rounds.report(state, "summary", "count");
}
BENCHMARK(BM_UploadSummary)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_UploadSummaryBesideCountOnQueue(benchmark::State& state) {
    benchsupport::SideBySide rounds;
    for (auto _ : state)
        for (int i = 0; i < 10; ++i) rounds.round(summaries, countsOnQueue);
    if (!listsAgree()) return state.SkipWithError("the summary and the count disagree with the lists");
    rounds.report(state, "summary", "count_on_queue");
}
BENCHMARK(BM_UploadSummaryBesideCountOnQueue)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
