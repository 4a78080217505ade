// The saved, liked and recently viewed operations of the Discover persistent service.
#include <algorithm>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Zova/discover/data/Asset.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVUserContentState.hpp"
#include "Zova/discover/data/internal/DiscoverRunning.hpp"
#include "Zova/discover/data/internal/SavedIdentitySet.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

namespace {

using Service = DiscoverPersistentService;
using Context = Service::Context;

// One item's identity among the learner's rows: both IDs and the exact type text.
template <class Record>
platform::Where<Record> identityOf(std::int64_t learnerID, std::int64_t assetID, std::int64_t principalAssetID,
                                   const std::string& type) {
    // All four parts must match, so one asset ID under two principal assets, or with two types,
    // counts as two items.
    return Record::learnerIDKey == learnerID && Record::assetIDKey == assetID &&
           Record::principalAssetIDKey == principalAssetID && Record::assetTypeKey == type;
}

// An OR of the items' identities; nothing for no items.
template <class Record, class Items, class Identity>
std::optional<platform::Where<Record>> anyOf(std::int64_t learnerID, const Items& items, Identity identity) {
    // An empty optional tells the caller that there is nothing to look for. A filter on the
    // learner alone would instead match all of that learner's rows.
    std::optional<platform::Where<Record>> where;
    for (const auto& item : items) {
        // The identity function turns an item into the same three values whatever its type, so
        // likes (Asset) and saves (SavedAsset) share this loop.
        auto [assetID, principalAssetID, type] = identity(item);
        auto one = identityOf<Record>(learnerID, assetID, principalAssetID, type);
        where = where ? *where || one : one;
    }
    return where;
}

using Identity = std::tuple<std::int64_t, std::int64_t, std::string>;

// The keys by asset ID, each with its principal asset ID and type text (an absent type: empty).
using KeysByAsset = std::unordered_map<std::int64_t, std::vector<std::pair<std::int64_t, std::string>>>;

// Whether a row's identity is a key's; an absent row value counts as 0 or empty.
bool isListed(const KeysByAsset& keys, std::int64_t assetID, std::int64_t principalAssetID, std::string_view type) {
    // The lookup by asset ID leaves just the keys under that ID to compare. Principal ID and type
    // must come from the same key: with keys (7, 1, "a") and (7, 2, "b"), a row (7, 1, "b") is not
    // listed.
    auto found = keys.find(assetID);
    return found != keys.end() && std::any_of(found->second.begin(), found->second.end(), [&](const auto& key) {
               return key.first == principalAssetID && key.second == type;
           });
}

// Up to this many values bound in one IN list.
constexpr std::size_t ChunkSize = 500;

// Hands the values on in runs of ChunkSize, the last one shorter: 1200 values come as 500, 500 and
// 200. An empty list makes no call at all, so no query is built on an empty IN list.
template <class Each>
void inChunks(const std::vector<std::int64_t>& values, Each each) {
    for (std::size_t start = 0; start < values.size(); start += ChunkSize) {
        // The smaller of the two keeps the end inside the vector: at start 1000 of 1200 values it
        // is 1200, where 1500 would form an iterator past the end.
        auto end = values.begin() + static_cast<std::ptrdiff_t>(std::min(values.size(), start + ChunkSize));
        each(std::vector<std::int64_t>(values.begin() + static_cast<std::ptrdiff_t>(start), end));
    }
}

// Every row of the learner whose identity no key has goes. The rows are read as plain values, not
// as objects: a learner holds thousands of them and a sync keeps nearly all. An asset ID of which
// every row goes is deleted by key without reading a row; an asset ID that keeps some rows and
// loses others, or is 0 (as an absent ID counts), is decided row by row on its objects.
template <class Record>
void deleteNotIn(const std::vector<Service::ContentKey>& keys) {
    // Every query below includes this learner's filter, so the rows of other learners on the same
    // device stay untouched.
    discoverrunning::onMainDo([&](std::int64_t learnerID, const Context& context) {
        auto mine = Record::learnerIDKey == learnerID;
        auto rows = context->fetchDictionaries(
            platform::Fetch<Record>(mine).properties(Record::assetIDKey, Record::principalAssetIDKey, Record::assetTypeKey));
        // Without the rows nothing is known about what to keep, so a failed fetch ends here with
        // nothing deleted.
        if (!rows) return;
        // A key without a type is filed under the empty text, the same form a row without a type
        // takes below, so the two match each other.
        KeysByAsset listed;
        for (const auto& key : keys) listed[key.assetID].emplace_back(key.principalAssetID, key.assetType.value_or(""));
        // What happens to the rows under one asset ID; both flags can be set. With key (7, 1) and
        // rows (7, 1), (7, 2) and (8, 1) of equal type, ID 7 both keeps and loses, while ID 8 just
        // loses.
        struct Fate {
            bool keeps = false, loses = false;
        };
        std::unordered_map<std::int64_t, Fate> fates;
        for (const platform::Dictionary& row : *rows) {
            std::int64_t assetID = row["assetID"].integerValue().value_or(0);
            const std::string* type = row["assetType"].text();
            bool keeps = isListed(listed, assetID, row["principalAssetID"].integerValue().value_or(0),
                                  type ? std::string_view(*type) : std::string_view());
            // The first row of an ID creates its entry with both flags false. Later rows can set a
            // flag but not clear one, so the order of the rows does not matter.
            Fate& fate = fates[assetID];
            (keeps ? fate.keeps : fate.loses) = true;
        }
        std::vector<std::int64_t> gone, mixed;
        bool mixedZero = false;
        for (const auto& [assetID, fate] : fates) {
            // An ID whose rows are all listed needs no query.
            if (!fate.loses) continue;
            // Zero goes its own way even when all its rows go, because here it stands for a stored
            // 0 and for an absent ID, and an IN list holding 0 would miss the absent ones.
            if (assetID == 0) mixedZero = true;
            else (fate.keeps ? mixed : gone).push_back(assetID);
        }
        // Matching on the asset ID alone is enough here, since the pass above found no listed row
        // under any of these IDs.
        inChunks(gone, [&](std::vector<std::int64_t> chunk) {
            (void)context->deleteObjects(platform::Fetch<Record>(mine && platform::in(Record::assetIDKey, chunk)));
        });
        // Repeats the identity test on the objects themselves, with the same defaults for absent
        // values as the first pass, so both passes judge a row alike. If this fetch fails, the
        // rows stay.
        auto decideEach = [&](const platform::Where<Record>& which) {
            if (auto objects = context->all<Record>(mine && which))
                for (const auto& row : *objects)
                    if (!isListed(listed, row->assetID().value_or(0), row->principalAssetID().value_or(0),
                                  row->assetType().value_or("")))
                        context->deleteObject(row);
        };
        inChunks(mixed, [&](std::vector<std::int64_t> chunk) { decideEach(platform::in(Record::assetIDKey, chunk)); });
        // Both conditions are needed: a comparison with 0 does not find a row whose asset ID is
        // absent, though the first pass counted it as 0.
        if (mixedZero) decideEach(Record::assetIDKey == 0 || platform::isNil(Record::assetIDKey));
        // One save closes the whole clean-up, after the chunks and the zero case, rather than one
        // for each chunk.
        Service::store().saveContext(context);
    });
}

// The order of the tuple is that of the identityOf parameters. Both IDs have the same C++ type, so
// swapping them would still compile and would match the wrong rows.
Identity assetIdentity(const Asset& asset) {
    return Identity(asset.assetID, asset.principalAssetID, assetTypeText(asset.assetType));
}

Identity savedIdentity(const SavedAsset& item) {
    return Identity(item.assetID, item.principalAssetID, item.sourceTypeText());
}

}  // namespace

// No value means that there is no learner or no main context. An empty list means that nothing is
// saved or that the fetch failed; the two are not told apart.
std::optional<Service::SavedContents> DiscoverPersistentService::fetchSavedContents() {
    return discoverrunning::onMain<std::optional<SavedContents>>(
        std::nullopt, [](std::int64_t learnerID, const Context& context) -> std::optional<SavedContents> {
            return context->all<NUVSavedContent>(NUVSavedContent::learnerIDKey == learnerID && NUVSavedContent::isSavedKey == true)
                .value_or(SavedContents{});
        });
}

// An unsaved item can still have a row, with isSaved false, until the clean-up deletes it. The
// count therefore asks for isSaved as well as for the identity.
bool DiscoverPersistentService::assetWithUserState(const Asset& asset) {
    return discoverrunning::onMain<bool>(false, [&](std::int64_t learnerID, const Context& context) {
        auto [assetID, principalAssetID, type] = assetIdentity(asset);
        // Lists ask this for every row: the held set answers without a scan when it can.
        if (auto held = SavedIdentitySet::shared().contains(learnerID, context, assetID, principalAssetID, type)) return *held;
        // Reached when the held set gives no answer. A count is enough, as no field of the row is
        // needed.
        auto count = context->count(platform::Fetch<NUVSavedContent>(
            identityOf<NUVSavedContent>(learnerID, assetID, principalAssetID, type) && NUVSavedContent::isSavedKey == true));
        // A failed count reads as not saved.
        return count && *count > 0;
    });
}

// No row, a failed fetch and an absent flag all read as false, so a caller sees an item without a
// stored opinion as neither liked nor disliked.
std::pair<bool, bool> DiscoverPersistentService::assetWithLikeState(const Asset& asset) {
    return discoverrunning::onMain<std::pair<bool, bool>>(
        {false, false}, [&](std::int64_t learnerID, const Context& context) -> std::pair<bool, bool> {
            auto [assetID, principalAssetID, type] = assetIdentity(asset);
            auto row = context->first<NUVLikedContent>(identityOf<NUVLikedContent>(learnerID, assetID, principalAssetID, type));
            // Two checks for two cases: the optional is empty when the fetch fails, and the
            // pointer inside it is null when no row matches.
            if (!row || !*row) return {false, false};
            return {(*row)->liked().value_or(false), (*row)->disliked().value_or(false)};
        });
}

void DiscoverPersistentService::updateLikeState(const std::vector<Asset>& assets) {
    discoverrunning::onMainDo([&](std::int64_t learnerID, const Context& context) {
        std::vector<std::shared_ptr<NUVLikedContent>> rows;
        // With no assets there is no filter and so no fetch.
        if (auto where = anyOf<NUVLikedContent>(learnerID, assets, assetIdentity)) {
            auto fetched = context->all<NUVLikedContent>(*where);
            // Going on with an empty list after a failed fetch would look like having no stored
            // rows, and would take the path below for items that may well have one.
            if (!fetched) return;
            rows = std::move(*fetched);
        }
        if (!rows.empty()) {
            for (const auto& row : rows) {
                auto asset = std::find_if(assets.begin(), assets.end(), [&](const Asset& a) {
                    return a.assetID == row->assetID().value_or(0) && a.principalAssetID == row->principalAssetID().value_or(0);
                });
                // A row that fits none of the assets keeps its flags; the end iterator must not be
                // dereferenced.
                if (asset == assets.end()) continue;
                row->setLiked(asset->isLiked);
                row->setDisliked(asset->isDisliked);
            }
            store().saveContext(context);
            return;
        }
        // With no stored row, the assets are written in the field names of the server's liked
        // list, so saveLikedState takes local changes and server entries through the same path.
        platform::Array items;
        for (const Asset& asset : assets)
            items.push_back(platform::Dictionary{{"entityId", asset.assetID},
                                                 {"entityPrincipalId", asset.principalAssetID},
                                                 {"entityType", assetTypeText(asset.assetType)},
                                                 {"like", asset.isLiked},
                                                 {"dislike", asset.isDisliked}});
        NUVLikedContent::saveLikedState(items, context, &store(), context);
    });
}

// Describes each item with the field names of the server's saved list and gives it to the same
// saveFromJSON that the import uses. The offline entry marks the save as made on this device;
// clearOfflineSavedFlags later looks for that flag. Without a main context nothing is saved.
void DiscoverPersistentService::saveAsset(const std::vector<SavedAsset>& items) {
    Context context = store().mainObjectContext();
    if (!context) return;
    platform::Array objects;
    for (const SavedAsset& item : items)
        objects.push_back(platform::Dictionary{{"assetId", item.assetID},
                                               {"principalAssetId", item.principalAssetID},
                                               {"sourceType", assetTypeText(item.assetType)},
                                               {"timestamp", item.savedTimestamp},
                                               {"offline", 1}});
    // The block may capture the local array and context by reference because performAndWait
    // returns after the block has finished.
    context->performAndWait([&] { NUVSavedContent::saveFromJSON(objects, context, &store(), context); });
}

// The rows stay, with isSaved false. The reads above filter on that flag, so the item stops
// counting as saved at once, while deleteUnsavedContents removes the row later. Items without a
// stored row change nothing.
void DiscoverPersistentService::unsaveAsset(const std::vector<SavedAsset>& items) {
    discoverrunning::onMainDo([&](std::int64_t learnerID, const Context& context) {
        if (auto where = anyOf<NUVSavedContent>(learnerID, items, savedIdentity))
            if (auto rows = context->all<NUVSavedContent>(*where))
                for (const auto& row : *rows) row->setIsSaved(false);
        store().saveContext(context);
    });
}

// Second half of an unsave: deletes the rows that unsaveAsset left with isSaved false. The
// completion is called even when there is no context or the fetch fails, so a caller waiting for
// it goes on.
void DiscoverPersistentService::deleteUnsavedContents(std::int64_t learnerID, const Context& context,
                                                      NUVPersistentStore* store, const Completion& completion) {
    if (context)
        if (auto rows = context->all<NUVSavedContent>(NUVSavedContent::learnerIDKey == learnerID &&
                                                      NUVSavedContent::isSavedKey == false))
            for (const auto& row : *rows) context->deleteObject(row);
    if (store && context) store->saveContext(context);
    if (completion) completion();
}

// Turns the offline mark off and leaves the rows and their isSaved flag as they are. As above, the
// completion comes whether or not there was anything to change.
void DiscoverPersistentService::clearOfflineSavedFlags(std::int64_t learnerID, const Context& context,
                                                       NUVPersistentStore* store, const Completion& completion) {
    if (context)
        if (auto rows = context->all<NUVSavedContent>(NUVSavedContent::learnerIDKey == learnerID &&
                                                      NUVSavedContent::offlineKey == true))
            for (const auto& row : *rows) row->setOffline(false);
    if (store && context) store->saveContext(context);
    if (completion) completion();
}

void DiscoverPersistentService::confirmFavoriteChange(Confirmation step) {
    // The learner is read now and copied into the queued block. If another learner signs in before
    // the block runs, the step still works on the rows of the one who was signed in at the call.
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!backgroundContext() || !learnerID) return;
    platform::DispatchQueue::main()->async([step, learner = *learnerID] {
        // The main context is taken when the block runs, so it belongs to the store in use at that
        // moment. If there is none, the step is skipped.
        if (Context context = store().mainObjectContext())
            context->performAndWait([&] { step(learner, context, &store(), {}); });
    });
}

// An empty key list keeps nothing: all of the learner's saved rows go.
void DiscoverPersistentService::deleteSavedContentsNotIn(const std::vector<ContentKey>& keys) {
    deleteNotIn<NUVSavedContent>(keys);
}

void DiscoverPersistentService::deleteLikedContentsNotIn(const std::vector<ContentKey>& keys) {
    deleteNotIn<NUVLikedContent>(keys);
}

// The completion is copied into the background work, which hands it to saveFromJSON. The second
// function is for the case where no background context exists; it holds the completion by
// reference, so it has to run before this method returns.
void DiscoverPersistentService::importSavedContents(platform::Array items, Completion completion) {
    discoverrunning::inBackground(
        [items = std::move(items), completion](const Context& context, NUVPersistentStore* store) {
            NUVSavedContent::saveFromJSON(items, context, store, context, completion);
        },
        [&completion] {
            // Calling an empty std::function throws, and callers may leave the completion out.
            if (completion) completion();
        });
}

// Works as importSavedContents does, with saveLikedState as the writer.
void DiscoverPersistentService::importLikedContents(platform::Array items, Completion completion) {
    discoverrunning::inBackground(
        [items = std::move(items), completion](const Context& context, NUVPersistentStore* store) {
            NUVLikedContent::saveLikedState(items, context, store, context, completion);
        },
        [&completion] {
            if (completion) completion();
        });
}

// The viewed items and the learning-now dictionary travel together into one saveFromJSON call, so
// a single completion covers both.
void DiscoverPersistentService::importRecentlyViewed(platform::Array items, platform::Dictionary learningNow,
                                                     Completion completion) {
    discoverrunning::inBackground(
        [items = std::move(items), learningNow = std::move(learningNow), completion](const Context& context,
                                                                                     NUVPersistentStore* store) {
            NUVRecentlyViewed::saveFromJSON(items, learningNow, context, store, context, completion);
        },
        [&completion] {
            if (completion) completion();
        });
}

// Reads the viewed rows, which hold IDs and times, then looks up the learner's asset and
// collection records for those IDs. The order of the answer comes from the viewed rows, not from
// the records.
Service::RecentlyViewed DiscoverPersistentService::fetchRecentlyViewed() {
    return discoverrunning::onMain<RecentlyViewed>({}, [](std::int64_t learnerID, const Context& context) {
        RecentlyViewed answer;
        auto rows = context->all<NUVRecentlyViewed>(NUVRecentlyViewed::learnerIDKey == learnerID);
        if (!rows) return answer;
        std::vector<std::shared_ptr<NUVRecentlyViewed>> viewed, learningNow;
        // A row without the flag counts as a viewed asset.
        for (const auto& row : *rows) (row->isLearningNowCollection().value_or(false) ? learningNow : viewed).push_back(row);
        // A row without a timestamp counts as 0 and so sorts behind the dated ones. The comparison
        // must stay strict, as the sort requires; rows with equal times keep the order in which
        // they were fetched.
        auto newestFirst = [](const auto& a, const auto& b) { return a->timestamp().value_or(0) > b->timestamp().value_or(0); };
        std::stable_sort(viewed.begin(), viewed.end(), newestFirst);
        std::stable_sort(learningNow.begin(), learningNow.end(), newestFirst);

        using AssetState = NUVLearnAssetUserData;
        std::vector<std::int64_t> assetIDs;
        for (const auto& row : viewed) assetIDs.push_back(row->assetID().value_or(0));
        // One query fetches the records for all the viewed IDs, instead of one query for each row.
        // It asks for no order, so the loop below restores it.
        auto assets = context->all<AssetState>(AssetState::learnerIDKey == learnerID && platform::in(AssetState::assetIDKey, assetIDs))
                          .value_or(std::vector<std::shared_ptr<AssetState>>{});
        // From here on the list is present, if perhaps empty, which sets it apart from the early
        // return after a failed fetch.
        answer.assets.emplace();
        for (const auto& row : viewed) {
            std::int64_t assetID = row->assetID().value_or(0);
            for (const auto& asset : assets) {
                auto meta = asset->metaData();
                // A record without metadata is passed over, because its suppression cannot be
                // checked.
                if (asset->assetID() == assetID && meta && meta->searchSuppressed() == false) {
                    answer.assets->push_back(asset);
                    break;
                }
            }
        }

        using CollectionState = NUVGuidedLearningUserData;
        std::vector<std::int64_t> principalIDs;
        for (const auto& row : learningNow) principalIDs.push_back(row->principalAssetID().value_or(0));
        // In progress means not completed and strictly between the bounds: progress 0.4 qualifies,
        // 0.0 and 1.0 do not.
        auto collections =
            context
                ->all<CollectionState>(CollectionState::learnerIDKey == learnerID &&
                                       platform::in(CollectionState::guidedLearningMetaDataKey / NUVGuidedLearningMetaData::principalIDKey,
                                                    principalIDs) &&
                                       CollectionState::isCompletedKey == false && CollectionState::progressKey > 0.0 &&
                                       CollectionState::progressKey < 1.0)
                .value_or(std::vector<std::shared_ptr<CollectionState>>{});
        // The rows run from newest to oldest, so the first one with a fitting collection gives the
        // newest and ends the search.
        for (const auto& row : learningNow) {
            for (const auto& collection : collections) {
                auto meta = collection->guidedLearningMetaData();
                if (meta && meta->principalID() == row->principalAssetID() && meta->searchSuppressed() == false) {
                    answer.learningNow = collection;
                    return answer;
                }
            }
        }
        // Reached when no collection fits: learningNow stays null and the assets are still
        // returned.
        return answer;
    });
}

}  // namespace zova
