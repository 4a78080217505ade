/*
 * Drives the demo's steps that wait for asynchronous answers and turns each outcome into a
 * DemoStepError, where an empty value means success. The download and the communications fetch
 * start their work through awaitDemoStep, return early on an error, and read the store or the disk
 * only after the answer has come. The two waits run the main run loop instead of blocking it, so
 * replies and notifications can still be handled meanwhile. They share the engineIdle test, so
 * that held or running award processing counts as unfinished work.
 */
#include "Zova/demo/DemoSteps.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/achievements/data/NUVAchievementController.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/communications/data/NUVCommunicationNetworkService.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/demo/DemoReport.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/learn/data/NUVLearnAssetDownloadAsset.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "Zova/tasks/NUVLearnNetworkContentFetcher.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"

namespace zova {
namespace {

// The downloader's view of a stored asset, as a screen hands it over: from the signed-in
// learner's record of it (any learner's when that learner has none; the fetcher reads the shared
// metadata only).
std::optional<NUVLearnNetworkContentFetcher::Asset> storedAsset(std::int64_t assetID) {
    // The lookup starts at the shared metadata and reaches the learners' records from there. A
    // failed fetch, a missing asset and metadata that no learner has a record of all give nullopt.
    const auto& context = NUVLearnPersistentService::store().mainObjectContext();
    auto found = context->first(NUVLearnAssetMetaData::assetIDKey == assetID);
    if (!found || !*found) return std::nullopt;
    auto records = (*found)->userData().objects();
    if (records.empty()) return std::nullopt;
    auto learner = NUVAppSession::sharedSession().learnerID();
    // With nobody signed in the predicate matches nothing and the first record is taken. The empty
    // check above is what makes front() valid here.
    auto chosen = std::find_if(records.begin(), records.end(),
                               [&](const auto& record) { return learner && record->learnerID() == learner; });
    return learnAssetDownloadAsset(chosen != records.end() ? **chosen : *records.front());
}

// The feature contexts whose queues run the imports and saves that replies start.
std::vector<NUVPersistentStore::Context> featureContexts(NUVPersistentStore& store) {
    // Contexts that are null, as the Discover one can be without a learner, are skipped, and one
    // that several features share is kept once, so the caller's count equals the blocks it queues.
    std::vector<NUVPersistentStore::Context> contexts;
    for (auto context : {store.privateObjectContext(), NUVAchievementPersistentService::achievementObjectContext(),
                         NUVLearnPersistentService::learnAssetsObjectContext(),
                         NUVCommunicationPersistentService::communicationsObjectContext(),
                         NUVProgramPersistenceService::backgroundContext(), NUVStreaksPersistentService::backgroundContext(),
                         NUVTrainingEventsPersistentService::backgroundContext(),
                         DiscoverPersistentService::backgroundContext(), NUVZovaPlusPersistentService::backgroundContext(),
                         NUVMetricsEventManager::sharedInstance().metricsEventObjectContext()})
        if (context && std::find(contexts.begin(), contexts.end(), context) == contexts.end()) contexts.push_back(context);
    return contexts;
}

// Both tests are needed: a reply can be in processing, or held and waiting for its turn, and
// either one may still change the learner's points or cause a save.
bool engineIdle() {
    auto& engine = NUVAchievementController::sharedController();
    return !engine.metricsResponseProcessingInPrgoress() && engine.metricsResponse().empty();
}

}  // namespace

// The demo's own until the content screens download packages: a visible download, to its
// completion or failure, then where its package landed.
bool DemoSteps::startAssetDownload(std::int64_t assetID) {
    // True only says that the download was handed to the fetcher. Its later failure is reported by
    // notification, which this method does not observe.
    auto asset = storedAsset(assetID);
    if (!asset) return false;
    NUVLearnNetworkContentFetcher::sharedInstance().initiateLearnAssetDownload(asset, false);
    return true;
}

// The fetcher answers by notification, so the step observes the three possible endings for this
// asset, then starts the download. The folder is read only after the completed notification, when
// the package is expected to be there.
DemoStepError DemoSteps::downloadAsset(std::ostream& out, double timeout, std::int64_t assetID) {
    auto asset = storedAsset(assetID);
    if (!asset) return "asset " + std::to_string(assetID) + " is not stored";
    using Fetcher = NUVLearnNetworkContentFetcher;
    DemoStepError error = awaitDemoStep(timeout, [&asset](std::function<void(DemoStepError)> done) {
        auto& center = platform::NotificationCenter::defaultCenter();
        // The observations end with the first answer; the step's own time limit covers silence.
        auto observations = std::make_shared<std::vector<platform::NotificationCenter::Observation>>();
        // Builds one handler per outcome: answer(nullptr) ends the step with nullopt, meaning
        // success, while answer("the download failed") ends it with that text. Each handler shares
        // the vector that holds the observations, so it can end all three.
        auto answer = [observations, done, assetID = asset->assetID](const char* outcome) {
            return [observations, done, assetID, outcome](const platform::Notification& notification) {
                // Other downloads post the same notifications, so one that carries another asset's
                // ID, or no readable ID, must not end this step.
                if (notification.userInfo["assetID"].integerValue() != assetID) return;
                done(outcome ? DemoStepError(outcome) : std::nullopt);
                // Clearing is put off to a later turn of the main queue because this handler
                // belongs to one of the observations, and clearing here would destroy it while it
                // runs.
                platform::DispatchQueue::main()->async([observations] { observations->clear(); });
            };
        };
        observations->push_back(center.observe(Fetcher::CompletedNotification, nullptr, nullptr, answer(nullptr)));
        observations->push_back(center.observe(Fetcher::FailedNotification, nullptr, nullptr, answer("the download failed")));
        observations->push_back(
            center.observe(Fetcher::CancelledNotification, nullptr, nullptr, answer("the download was cancelled")));
        // Started last, after the three observers are in place, so that an answer posted at once
        // is not missed.
        Fetcher::sharedInstance().initiateLearnAssetDownload(asset, false);
    });
    if (error) return error;
    auto folder = NUVPersistentService::learnAssetPackageFolderPath(assetID);
    // No folder path also leaves entries empty, so the single check below covers both cases and
    // makes *folder valid in the printed line.
    auto entries = folder ? platform::FileManager::defaultManager().contentsOfDirectory(*folder) : std::nullopt;
    if (!entries) return "the package folder cannot be read";
    out << "Download: asset " << assetID << " (" << DemoReport::shown(asset->assetContentType) << ") unpacked in "
        << *folder << " (" << entries->size() << " entries)\n";
    return std::nullopt;
}

// The demo's own until the communications screen comes.
DemoStepError DemoSteps::fetchCommunications(std::ostream& out, double timeout) {
    DemoStepError error = awaitDemoStep(timeout, [](std::function<void(DemoStepError)> done) {
        NUVCommunicationNetworkService::fetchCommunicationsOlderThan(
            0, CommunicationBatchSize, [done] { done(std::nullopt); },
            [done](const platform::Error& failure) { done(DemoReport::describe(failure)); });
    });
    if (error) return error;
    const auto& context = NUVCommunicationPersistentService::store().mainObjectContext();
    // The request has no predicate: the number covers all stored communications, including those
    // of earlier fetches, and can exceed the batch size.
    auto count = context->count(platform::FetchRequest::of<NUVCommunicationAssetMetaData>());
    if (!count) return "the store could not be read";
    auto details = NUVCommunicationPersistentService::communicationConfiguration();
    out << "Communications: " << *count << " stored, unread "
        << DemoReport::shown(details ? (*details)[NUVCommunicationNetworkService::UnreadCountKey].integerValue()
                                     : std::nullopt)
        << "\n";
    return std::nullopt;
}

// Polls two conditions together, since the points may reach the target while the engine still
// holds a reply. With metricsPoints 110, a learner at 109 keeps waiting, and one at 110 passes
// once the engine is idle. Missing learner details or points count as 0.
DemoStepError DemoSteps::awaitLaunchAwards(double timeout, std::int64_t metricsPoints) {
    auto points = [] {
        auto details = NUVAppSession::sharedSession().learnerDetails();
        return details && details->achievementDetails ? details->achievementDetails->experiencePoints.value_or(0) : 0;
    };
    if (!platform::RunLoop::main().runUntil([&] { return points() >= metricsPoints && engineIdle(); }, timeout))
        return "the awards of the launch's upload were not taken in time";
    return std::nullopt;
}

// Repeats rounds of waiting for idle and then draining the feature contexts, until one round sees
// no save. A save can start further work, so one quiet moment is not enough: if the count goes
// from 3 to 4 during a round, another round follows.
bool DemoSteps::waitForBackgroundWork(NUVPersistentStore& store, double seconds) {
    auto saves = std::make_shared<std::atomic<int>>(0);
    // The variable is not read again but holds the observation, which would end with it and leave
    // the saves uncounted. The counter is atomic because contexts save on their own queues.
    auto counting = platform::NotificationCenter::defaultCenter().observe(
        platform::ManagedObjectContext::DidSaveNotification, nullptr, nullptr,
        [saves](const platform::Notification&) { ++*saves; });
    auto idle = [] { return NUVNetworkService::runningServicesCount() == 0 && engineIdle(); };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // All rounds share one deadline. Of 10 seconds, a first wait that takes 4 leaves 6 for the
    // rest, and a passed deadline gives 0, not a negative time.
    auto left = [&deadline] {
        return std::max(0.0, std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count());
    };
    auto& loop = platform::RunLoop::main();
    for (;;) {
        // Read before the idle wait, so that a save during that wait also forces another round.
        const int before = *saves;
        if (!loop.runUntil(idle, left())) return false;
        auto contexts = featureContexts(store);
        // Set to the full count before any block is queued, so it cannot reach 0 early. It is
        // shared because after a timeout the blocks still queued run when this method has already
        // returned.
        auto waiting = std::make_shared<std::atomic<std::size_t>>(contexts.size());
        for (const auto& context : contexts) context->perform([waiting] { --*waiting; });
        if (!loop.runUntil([&waiting] { return *waiting == 0; }, left())) return false;
        // Idle is tested again because the drained blocks may have started a request or handed the
        // engine a reply.
        if (idle() && *saves == before) return true;
    }
}

}  // namespace zova
