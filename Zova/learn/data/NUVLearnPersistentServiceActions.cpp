// What the signed-in learner does with an asset (rating totals, favourites, viewed, streamed) and
// the searched texts, on the main context; each change saved there.

#include <atomic>
#include <memory>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/DispatchSemaphore.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetCategory.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/data/NUVSearchedUserData.hpp"
#include "Zova/learn/data/NUVSpecialCategoryID.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

using ActionUser = NUVLearnAssetUserData;
using ActionCategory = NUVLearnAssetCategory;

// Returns a reference to the store's main context. Methods that queue work copy it into a local
// first and capture that copy, so the block holds its own handle when it runs later.
const NUVLearnPersistentService::Context& actionMain() { return NUVLearnPersistentService::store().mainObjectContext(); }
void saveActionMain() { NUVLearnPersistentService::store().saveContext(actionMain()); }

// Reads the signed-in learner at the moment of the call and logs when there is none. The caller
// decides how to report the gap: the rating and stream methods turn an empty result into the 9000
// error built by actionMissingLearner.
std::optional<std::int64_t> actionLearner() {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID) platform::Log::error("learn", "learnerID is nil");
    return learnerID;
}

platform::Error actionMissingLearner() { return NUVErrorAdditions::errorWithCode(9000, "LearnerId cannot be nil."); }

}  // namespace

// Without a learner the completion runs at once on the caller's thread; otherwise it runs in the
// block on the main context's queue. It is invoked without a test, so callers must pass a callable
// one. For one asset the outcomes are: fetch failed, the fetch error; no record, no error and
// nothing written; one record, the totals stored; two or more, error 9000 and nothing written.
void NUVLearnPersistentService::updateRatingsForAsset(std::int64_t assetID, double averageRating, std::int64_t totalRatings,
                                                      std::function<void(const std::optional<platform::Error>&)> completion) {
    auto learner = actionLearner();
    if (!learner) return completion(actionMissingLearner());
    Context main = actionMain();
    main->perform([main, assetID, averageRating, totalRatings, learner = *learner, completion = std::move(completion)] {
        platform::Error error;
        auto found = main->fetch<ActionUser>(
            platform::Fetch<ActionUser>(ActionUser::learnerIDKey == learner && ActionUser::assetIDKey == assetID), &error);
        // An absent result means the fetch failed and filled error; an empty list means the
        // learner has no record for the asset, which counts as success. The two have to be told
        // apart before front() is used.
        if (!found) return completion(error);
        if (found->empty()) return completion(std::nullopt);
        if (found->size() > 1)
            return completion(NUVErrorAdditions::errorWithCode(
                9000, "There should exactly be 1 assets for ID " + std::to_string(assetID)));
        // The totals belong to the asset's metadata, not to the learner's record. A record without
        // metadata skips the setters, yet the save and the completion without error still follow.
        if (auto meta = found->front()->metaData()) {
            meta->setAverageRating(averageRating);
            meta->setTotalRating(static_cast<double>(totalRatings));
        }
        saveActionMain();
        completion(std::nullopt);
    });
}

// The entity step changes the learner's record first; its success callback then brings the
// category links into line with the flag, saves and reports. If the step fails, the category code
// does not run and the error goes straight to the caller's failure block.
void NUVLearnPersistentService::updateAssetForFavorite(std::int64_t assetID, bool favorite, RecordSuccess success,
                                                       FailureBlock failure) {
    Context main = actionMain();
    ActionUser::updateFavorite(
        favorite, assetID, main,
        [main, favorite, success = std::move(success)](const ActionUser::Record& record) {
            auto meta = record->metaData();
            // Two links mirror the flag: the special Favorites category and the favourite
            // category. Both have to change together, or the two would disagree about the same
            // asset. A record without metadata has nothing to link, so it goes on to the save and
            // to success.
            if (meta && favorite) {
                ActionCategory::addCategory(NUVSpecialCategoryFavorites, meta, main, nullptr, nullptr);
                ActionCategory::addAssetToFavoriteCategory(meta, main, nullptr, nullptr);
            } else if (meta) {
                ActionCategory::removeAsset(meta, NUVSpecialCategoryFavorites, main, nullptr, nullptr);
                ActionCategory::removeAssetFromFavoriteCategory(meta, main, nullptr, nullptr);
            }
            // One save after the category steps covers the record and both links, and it is
            // requested before the caller hears of success.
            saveActionMain();
            if (success) success(record);
        },
        std::move(failure));
}

void NUVLearnPersistentService::updateAssetForRecentlyViewed(
    std::int64_t assetID, std::int64_t viewedTimestamp,
    std::function<void(const AssetRecord&, const std::optional<platform::Error>&)> completion) {
    Context main = actionMain();
    // The completion is copied into both callbacks because either outcome may need it; moving it
    // into the first would leave the second one empty. Success passes the record and no error,
    // failure a null record and the error.
    ActionUser::updateRecentlyViewed(
        viewedTimestamp, assetID, main,
        [main, completion](const ActionUser::Record& record) {
            if (auto meta = record->metaData())
                ActionCategory::addCategory(NUVSpecialCategoryRecentlyViewed, meta, main, nullptr, nullptr);
            saveActionMain();
            if (completion) completion(record, std::nullopt);
        },
        [completion](const platform::Error& error) {
            if (completion) completion(nullptr, error);
        });
}

void NUVLearnPersistentService::removeFromRecents(std::int64_t assetID, std::function<void()>) {
    // The completion is never called: its one caller passes none.
    ActionUser::removeFromRecents(assetID, actionMain(), [](const ActionUser::Record&) { saveActionMain(); }, nullptr);
}

// The failure block serves the missing learner alone and runs before anything is queued, which is
// why the queued block captures just the success callback.
void NUVLearnPersistentService::updateAssetStreamStatus(std::int64_t assetID, bool streamed, RecordSuccess success,
                                                        FailureBlock failure) {
    auto learner = actionLearner();
    if (!learner) {
        if (failure) failure(actionMissingLearner());
        return;
    }
    Context main = actionMain();
    main->perform([main, assetID, streamed, learner = *learner, success = std::move(success)] {
        auto found = main->fetch<ActionUser>(
            platform::Fetch<ActionUser>(ActionUser::learnerIDKey == learner && ActionUser::assetIDKey == assetID));
        // Without exactly one record nothing changes and neither callback comes.
        if (!found || found->size() != 1) return;
        found->front()->setIsStreamed(streamed);
        saveActionMain();
        if (success) success(found->front());
    });
}

// A plain read: nothing is saved, and the caller picks the context the record is read on.
void NUVLearnPersistentService::assetUserData(std::int64_t assetID, const Context& context, RecordSuccess success,
                                              FailureBlock failure) {
    ActionUser::assetUserData(assetID, context, std::move(success), std::move(failure));
}

// Holds the caller until the text is stored or refused. The flag and the semaphore live in shared
// pointers because the main-thread wait can end after ten seconds, and a callback arriving later
// must still find them alive.
void NUVLearnPersistentService::createSearchedString(const std::string& text) {
    // The entity step queues its work on the main queue and answers on it, once either way.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    auto signal = std::make_shared<platform::DispatchSemaphore>(0);
    // Serves both ways of waiting: the flag ends the run loop on the main thread, the signal wakes
    // a caller on another thread. On success it runs after the save, so such a caller resumes once
    // the save has been requested.
    auto done = [finished, signal] {
        finished->store(true);
        signal->signal();
    };
    NUVSearchedUserData::createSearchedData(
        text, actionMain(),
        [done](const std::string&) {
            saveActionMain();
            done();
        },
        [done](const platform::Error&) { done(); });
    // The work is queued on the main queue, so blocking the main thread on the semaphore would
    // keep that work from starting. Running the loop lets it proceed while this call waits.
    if (platform::isMainThread())
        (void)platform::RunLoop::main().runUntil([finished] { return finished->load(); }, 10.0);
    else
        signal->wait();
}

// Takes the same store step as createSearchedString but returns without waiting; the save comes
// before the success callback.
void NUVLearnPersistentService::createSearchedStringWithCallbacks(const std::string& text,
                                                                  std::function<void(const std::string&)> success,
                                                                  FailureBlock failure) {
    NUVSearchedUserData::createSearchedData(
        text, actionMain(),
        [success = std::move(success)](const std::string& stored) {
            saveActionMain();
            if (success) success(stored);
        },
        std::move(failure));
}

void NUVLearnPersistentService::getRecentSearches(std::function<void(const std::vector<std::string>&)> success,
                                                  FailureBlock failure) {
    NUVSearchedUserData::searchedDataUsingManagedObjectContext(actionMain(), std::move(success), std::move(failure));
}

void NUVLearnPersistentService::loadSearchedStringsSuccess(std::function<void(const std::vector<std::string>&)> success,
                                                           FailureBlock failure) {
    getRecentSearches(std::move(success), std::move(failure));
}

// The removal reaches the store through the save in the success callback, which precedes the
// caller's own callback. A failure passes straight through with no save here.
void NUVLearnPersistentService::clearSearchesSuccess(std::function<void()> success, FailureBlock failure) {
    NUVSearchedUserData::clearSearchedDataUsingManagedObjectContext(
        actionMain(),
        [success = std::move(success)] {
            saveActionMain();
            if (success) success();
        },
        std::move(failure));
}

}  // namespace zova
