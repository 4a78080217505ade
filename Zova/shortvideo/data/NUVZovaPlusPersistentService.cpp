/*
 * Carries short-video data between back-end replies, the store and the callers. Imports are handed
 * on to the record classes, which write on the context they are given; most reads go through the
 * main context and like changes through one shared background context. An asset, its rating and
 * its user rating are separate records joined in memory by principal asset ID:
 * fetchAssetsAndRatings loads the three lists one after another and buildEntries puts them
 * together. The store pointer and the background context are the shared state; useStore changes
 * both, and the methods reach them through store() and backgroundContext().
 */
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"

#include <algorithm>
#include <atomic>

#include "Platform/store/LazyContext.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

using Service = NUVZovaPlusPersistentService;

// Null means the app's shared store, see store(). The pointer is not owned and is atomic because
// store() is also called from blocks on context queues, possibly on another thread than the one in
// useStore.
std::atomic<NUVPersistentStore*> shortVideoStore{nullptr};

platform::LazyContext& shortVideoBackground() {
    static auto* context = new platform::LazyContext([]() -> Service::Context {  // lives for the process
        // No context is made while nobody is signed in; the caller then gets null and has to test
        // for it, as updateLikeStatus does.
        if (!NUVAppSession::sharedSession().learnerID()) return nullptr;
        return Service::store().newBackgroundContext();
    });
    return *context;
}

// Reads without switching queues, so the caller must already be on the context's queue. A null
// context and a failed fetch both give an empty list, which callers cannot tell from a learner
// without records.
template <class Record>
std::vector<std::shared_ptr<Record>> fetchAllOf(std::int64_t learnerID, const Service::Context& context) {
    if (!context) return {};
    return context->all<Record>(Record::learnerIDKey == learnerID).value_or(std::vector<std::shared_ptr<Record>>{});
}

// Runs the step on the main context with the learner, queued; without either, at once with none.
template <class Record, class Next>
void queuedStep(Next next) {
    Service::Context main = Service::store().mainObjectContext();
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    // Here the step runs inside this call, on the caller's thread, and gets an absent list, not an
    // empty one.
    if (!main || !learnerID) return next(std::optional<std::vector<std::shared_ptr<Record>>>());
    // The block holds the context itself, so it stays alive until the queue gets to it. The
    // learner ID is fixed at queueing time. The block is mutable because the steps passed in move
    // their captures onward when they run.
    main->perform([main, learnerID = *learnerID, next = std::move(next)]() mutable {
        next(std::optional<std::vector<std::shared_ptr<Record>>>(fetchAllOf<Record>(learnerID, main)));
    });
}

}  // namespace

platform::Hook<std::optional<Service::SavedRows>()>& NUVZovaPlusPersistentService::savedContentsHook() {
    static auto* hook = new platform::Hook<std::optional<SavedRows>()>;  // lives for the process
    return *hook;
}

platform::Hook<void(const std::vector<Service::LikeState>&)>& NUVZovaPlusPersistentService::likeStateHook() {
    static auto* hook = new platform::Hook<void(const std::vector<LikeState>&)>;  // lives for the process
    return *hook;
}

// The pointer is set before the context is dropped. The other way round, a call in between could
// build a background context on the old store and keep it.
void NUVZovaPlusPersistentService::useStore(NUVPersistentStore* store) {
    shortVideoStore = store;
    shortVideoBackground().setContext(nullptr);
}

NUVPersistentStore& NUVZovaPlusPersistentService::store() {
    // One load into a local, so the null test and the dereference see the same pointer even if
    // useStore runs in between.
    NUVPersistentStore* store = shortVideoStore.load();
    return store ? *store : NUVPersistentStore::sharedStore();
}

Service::Context NUVZovaPlusPersistentService::backgroundContext() { return shortVideoBackground().context(); }

// The import saves through the store passed in, not through store(). With a null store the records
// stay as unsaved changes in the context, left for the caller to save.
void NUVZovaPlusPersistentService::saveAssets(const platform::Dictionary& reply, const std::optional<SavedRows>& savedContents,
                                              const Context& context, NUVPersistentStore* store,
                                              const std::function<void(const Assets&)>& completion) {
    NUVZovaPlusAsset::insertOrUpdateAssets(reply, savedContents, context, store, completion);
}

void NUVZovaPlusPersistentService::saveRatings(const platform::Dictionary& ratings, const Context& context,
                                               NUVPersistentStore* store,
                                               const std::function<void(const NUVZovaPlusRatings::Ratings&)>& completion) {
    NUVZovaPlusRatings::insertOrUpdateRatings(ratings, context, store, completion);
}

void NUVZovaPlusPersistentService::saveUserRatings(const platform::Dictionary& userRatings, const Context& context,
                                                   NUVPersistentStore* store,
                                                   const std::function<void(const NUVZovaPlusUserRatings::UserRatings&)>& completion) {
    NUVZovaPlusUserRatings::insertOrUpdateUserRatings(userRatings, context, store, completion);
}

// Takes the learner as an argument instead of asking the session, and calls the completion before
// it returns.
void NUVZovaPlusPersistentService::fetchAllAssets(std::int64_t learnerID, const Context& context,
                                                  const std::function<void(const Assets&)>& completion) {
    auto assets = fetchAllOf<NUVZovaPlusAsset>(learnerID, context);
    if (completion) completion(assets);
}

// An absent result means there was no main context or learner; an empty list means nothing matched
// or the fetch failed.
std::optional<Service::Assets> NUVZovaPlusPersistentService::fetchAssetsWithIDs(const std::vector<std::int64_t>& assetIDs) {
    Context main = store().mainObjectContext();
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!main || !learnerID) return std::nullopt;
    Assets assets;
    // Capturing by reference is sound only because this call returns after the block has run; a
    // queued perform would outlive the locals.
    main->performAndWait([&] {
        assets = main->all<NUVZovaPlusAsset>(platform::in(NUVZovaPlusAsset::assetIDKey, assetIDs) &&
                                             NUVZovaPlusAsset::learnerIDKey == *learnerID)
                     .value_or(Assets{});
    });
    return assets;
}

// The list names what to keep. With assets 1, 2 and 3 stored and the list {2, 3}, asset 1 is
// deleted. Assets of other learners don't match the query and stay.
void NUVZovaPlusPersistentService::deleteAssetsNotInList(const std::vector<std::int64_t>& assetIDs) {
    Context main = store().mainObjectContext();
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!main || !learnerID) return;
    main->performAndWait([&] {
        auto assets = main->all<NUVZovaPlusAsset>(NUVZovaPlusAsset::learnerIDKey == *learnerID &&
                                                  platform::notIn(NUVZovaPlusAsset::assetIDKey, assetIDs));
        // A failed fetch ends here, with nothing deleted and no save.
        if (!assets) return;
        for (const auto& asset : *assets) main->deleteObject(asset);
        store().saveContext(main);
    });
}

// Joins the lists by principal asset ID, not by asset ID. The first rating and the first user
// rating that match are taken, and an entry without a match keeps a null pointer there. Without
// assets the result is empty, whatever the ratings hold.
Service::Entries NUVZovaPlusPersistentService::buildEntries(const std::optional<Assets>& assets,
                                                           const std::optional<NUVZovaPlusRatings::Ratings>& ratings,
                                                           const std::optional<NUVZovaPlusUserRatings::UserRatings>& userRatings) {
    Entries unwatched, watched;
    if (assets)
        for (const auto& asset : *assets) {
            ZovaPlusEntry entry{asset, nullptr, nullptr};
            auto principalID = asset->principalAssetID();
            if (ratings)
                for (const auto& rating : *ratings)
                    if (rating->principalId() == principalID) {
                        entry.zovaPlusRating = rating;
                        break;
                    }
            if (userRatings)
                for (const auto& userRating : *userRatings)
                    if (userRating->principalAssetID() == principalID) {
                        entry.zovaPlusUserRating = userRating;
                        break;
                    }
            // A missing user rating and a rating whose viewed flag has no value both count as
            // unwatched.
            bool viewed = entry.zovaPlusUserRating && entry.zovaPlusUserRating->viewed() == true;
            (viewed ? watched : unwatched).push_back(std::move(entry));
        }
    // An asset without an order counts as 0 and so comes before those with a positive one: orders
    // 3, none, 1 become none, 1, 3.
    auto byOrder = [](const ZovaPlusEntry& a, const ZovaPlusEntry& b) {
        auto order = [](const ZovaPlusEntry& e) { return e.zovaPlusAsset ? e.zovaPlusAsset->order().value_or(0) : 0; };
        return order(a) < order(b);
    };
    std::stable_sort(unwatched.begin(), unwatched.end(), byOrder);
    std::stable_sort(watched.begin(), watched.end(), byOrder);
    // The parts are joined after sorting, so a watched entry stays behind the unwatched ones
    // whatever its order: unwatched 1 and 3 with watched 2 give 1, 3, 2.
    unwatched.insert(unwatched.end(), watched.begin(), watched.end());
    return unwatched;
}

// The steps are nested, each queued from inside the one before, so the lists arrive in a fixed
// order and other work on the main queue can run in between. The lists already read move along in
// the captures, and the completion runs once, after the third step.
void NUVZovaPlusPersistentService::fetchAssetsAndRatings(std::function<void(const Entries&)> completion) {
    queuedStep<NUVZovaPlusAsset>([completion = std::move(completion)](std::optional<Assets> assets) mutable {
        queuedStep<NUVZovaPlusRatings>([completion = std::move(completion), assets = std::move(assets)](
                                           std::optional<NUVZovaPlusRatings::Ratings> ratings) mutable {
            queuedStep<NUVZovaPlusUserRatings>(
                [completion = std::move(completion), assets = std::move(assets), ratings = std::move(ratings)](
                    std::optional<NUVZovaPlusUserRatings::UserRatings> userRatings) {
                    auto entries = buildEntries(assets, ratings, userRatings);
                    if (completion) completion(entries);
                });
        });
    });
}

void NUVZovaPlusPersistentService::fetchAssetsAndRatingsForPartNumber(
    const std::string& partNumber, std::function<void(const Entries&, const std::string&)> completion) {
    // The part number is copied into the closure, since the caller's string may be gone when the
    // queued steps finish.
    fetchAssetsAndRatings([partNumber, completion = std::move(completion)](const Entries& entries) {
        if (completion) completion(entries, partNumber);
    });
}

void NUVZovaPlusPersistentService::fetchAssetsAndRatingsForAssetID(std::int64_t assetID,
                                                                   std::function<void(const Entries&, std::int64_t)> completion) {
    fetchAssetsAndRatings([assetID, completion = std::move(completion)](const Entries& entries) {
        if (completion) completion(entries, assetID);
    });
}

// Works in three stages: ask the hook for the saved rows, look up their assets on the main
// context, then hand the liked states to the second hook. The call blocks during the middle stage.
void NUVZovaPlusPersistentService::fetchSavedAssets(const std::optional<NUVZovaPlusUserRatings::UserRatings>& userRatings) {
    // The user ratings' values, read here on their own context's queue.
    std::vector<std::pair<std::optional<std::int64_t>, bool>> likes;
    if (userRatings)
        for (const auto& rating : *userRatings) likes.emplace_back(rating->principalAssetID(), rating->liked().value_or(false));
    auto rows = savedContentsHook()();
    // The outer optional comes from calling the hook, the inner one from its answer. If either is
    // empty, likeStateHook is not called and the liked rows stay as they are.
    if (!rows || !*rows) return;
    std::vector<std::int64_t> IDs;
    for (const auto& row : **rows)
        if (row.assetType == "ZOVAPLUS") IDs.push_back(row.assetID.value_or(0));
    Context main = store().mainObjectContext();
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!main || !learnerID) return;
    std::optional<std::vector<LikeState>> states;
    // Only the copied like values are used in this block; the user rating records belong to
    // another context and must not be touched on this queue.
    main->performAndWait([&] {
        auto assets = main->all<NUVZovaPlusAsset>(platform::in(NUVZovaPlusAsset::assetIDKey, IDs) &&
                                                  NUVZovaPlusAsset::learnerIDKey == *learnerID);
        // Made before the loop, so that a look-up without matches still passes an empty list to
        // the hook.
        states.emplace();
        for (const auto& asset : assets.value_or(Assets{})) {
            LikeState state{asset->assetID().value_or(0), asset->principalAssetID().value_or(0),
                            asset->partNumber().value_or(""), false};
            // The first rating with the asset's principal ID decides; an asset without one keeps
            // liked as false.
            for (const auto& [principalID, liked] : likes)
                if (principalID == asset->principalAssetID()) {
                    state.liked = liked;
                    break;
                }
            states->push_back(std::move(state));
        }
    });
    if (states) likeStateHook()(*states);
}

// Changes two records of the same principal ID, the learner's own flag and the stored like count,
// in one queued block with one save at the end. Either record is inserted if it isn't there yet.
void NUVZovaPlusPersistentService::updateLikeStatus(std::int64_t principalAssetID, bool liked) {
    Context context = backgroundContext();
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!context || !learnerID) return;
    context->perform([context, learnerID = *learnerID, principalAssetID, liked] {
        auto userRating = context->first<NUVZovaPlusUserRatings>(NUVZovaPlusUserRatings::learnerIDKey == learnerID &&
                                                                 NUVZovaPlusUserRatings::principalAssetIDKey == principalAssetID);
        if (userRating && *userRating) {
            (*userRating)->setLiked(liked);
        } else if (auto created = context->insert<NUVZovaPlusUserRatings>()) {
            // Both IDs are set along with the flag, because the look-up above needs them to find
            // this record next time.
            created->setLiked(liked);
            created->setPrincipalAssetID(principalAssetID);
            created->setLearnerID(learnerID);
        }
        auto rating = context->first<NUVZovaPlusRatings>(NUVZovaPlusRatings::learnerIDKey == learnerID &&
                                                         NUVZovaPlusRatings::principalIdKey == principalAssetID);
        if (rating && *rating) {
            // A missing count is taken as 0: 4 becomes 5 on a like and 3 on an unlike, while a
            // missing one gives -1 on an unlike and is raised to 0.
            std::int64_t likes = (*rating)->likes().value_or(0) + (liked ? 1 : -1);
            (*rating)->setLikes(std::max<std::int64_t>(likes, 0));  // an unlike of nothing stays at 0
        } else if (auto created = context->insert<NUVZovaPlusRatings>()) {
            // Stand-alone starting values. A later ratings import that has this ID replaces likes
            // and views with what the reply holds.
            created->setLikes(liked ? 1 : 0);
            created->setPrincipalId(principalAssetID);
            created->setLearnerID(learnerID);
            created->setViews(1);
        }
        store().saveContext(context);
    });
}

// Marks stored assets only; an ID without a record is passed over. The next import of an asset
// sets its flag again from the saved rows given to it.
void NUVZovaPlusPersistentService::updateSavedStatus(const std::vector<std::int64_t>& assetIDs, bool saved) {
    Context main = store().mainObjectContext();
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!main || !learnerID) return;
    main->perform([main, learnerID = *learnerID, assetIDs, saved] {
        if (auto assets = main->all<NUVZovaPlusAsset>(NUVZovaPlusAsset::learnerIDKey == learnerID &&
                                                      platform::in(NUVZovaPlusAsset::assetIDKey, assetIDs)))
            for (const auto& asset : *assets) asset->setIsSaved(saved);
        store().saveContext(main);
    });
}

// The completion runs later on the main context's queue. Without a main context the method returns
// without calling it.
void NUVZovaPlusPersistentService::fetchLearnAssetUserData(
    std::int64_t principalAssetID, std::function<void(const std::shared_ptr<NUVLearnAssetUserData>&)> completion) {
    Context main = store().mainObjectContext();
    if (!main) return;
    // Unlike the short-video reads, a missing learner doesn't end the call: the query runs with
    // learner ID 0.
    std::int64_t learnerID = NUVAppSession::sharedSession().learnerID().value_or(0);
    main->perform([main, learnerID, principalAssetID, completion = std::move(completion)] {
        using Asset = NUVLearnAssetUserData;
        // The slash builds a key path through the metadata relationship, as the principal ID is
        // stored on the related record and not on the user data.
        auto found = main->first<Asset>(Asset::metaDataKey / NUVLearnAssetMetaData::principalAssetIDKey == principalAssetID &&
                                        Asset::learnerIDKey == learnerID);
        // A failed fetch and no match both reach the completion as null.
        if (completion) completion(found ? *found : nullptr);
    });
}

// Queries directly on the given context and calls the completion before returning, with null when
// there is no context or no match. The record belongs to that context, so it should be used on its
// queue.
void NUVZovaPlusPersistentService::fetchGuidedLearningUserData(
    std::int64_t principalID, const Context& context,
    const std::function<void(const std::shared_ptr<NUVGuidedLearningUserData>&)>& completion) {
    std::shared_ptr<NUVGuidedLearningUserData> record;
    if (context) {
        using Collection = NUVGuidedLearningUserData;
        std::int64_t learnerID = NUVAppSession::sharedSession().learnerID().value_or(0);
        auto found = context->first<Collection>(
            Collection::guidedLearningMetaDataKey / NUVGuidedLearningMetaData::principalIDKey == principalID &&
            Collection::learnerIDKey == learnerID);
        if (found) record = *found;
    }
    if (completion) completion(record);
}

}  // namespace zova
