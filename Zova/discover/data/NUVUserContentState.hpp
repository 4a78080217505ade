#pragma once
// The learner's own relation to pieces of content: what they saved, what they liked or disliked,
// and what they viewed recently with the collections they are working through. The records mirror
// the back end's lists; the imports update or insert the signed-in learner's records.
//
// Every import runs on the given context's queue, reads the learner from the session, makes one
// fetch for the batch, saves once through the store (when given) and then calls the completion
// (when given). Without a learner it imports nothing but still saves and completes; a failed fetch
// imports nothing either (inserting every item again would double the records).

#include <cstdint>
#include <functional>
#include <memory>

#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObject.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVPersistentStore;

using NUVContentContext = std::shared_ptr<platform::ManagedObjectContext>;
using NUVContentCompletion = std::function<void()>;

// One saved item; key: asset ID and type text (an absent type counts as the empty text).
class NUVSavedContent : public platform::ManagedObject {
    STORE_ENTITY(NUVSavedContent, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, assetID, setAssetID)
    STORE_ATTRIBUTE(Integer, principalAssetID, setPrincipalAssetID)
    STORE_ATTRIBUTE(Text, assetType, setAssetType)
    STORE_ATTRIBUTE(Integer, timestamp, setTimestamp)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Boolean, isSaved, setIsSaved)
    STORE_ATTRIBUTE(Boolean, offline, setOffline)

public:
    // Items keyed by an integer "assetId" with "principalAssetId", "sourceType", "timestamp" and
    // "offline" (kept when missing); every imported record is saved again (isSaved 1).
    static void saveFromJSON(const platform::Array& items, const NUVContentContext& context, NUVPersistentStore* store,
                             const NUVContentContext& saveContext, const NUVContentCompletion& completion = {});
    static void applyJSON(const platform::Dictionary& item, NUVSavedContent& record);
};

// The learner's opinion of one item; key: asset ID and type text.
class NUVLikedContent : public platform::ManagedObject {
    STORE_ENTITY(NUVLikedContent, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, assetID, setAssetID)
    STORE_ATTRIBUTE(Text, assetType, setAssetType)
    STORE_ATTRIBUTE(Boolean, liked, setLiked)
    STORE_ATTRIBUTE(Boolean, disliked, setDisliked)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Integer, principalAssetID, setPrincipalAssetID)
    STORE_ATTRIBUTE(Boolean, offline, setOffline)
    STORE_ATTRIBUTE(Integer, timestamp, setTimestamp)

public:
    // Items keyed by an integer "entityId" with "entityPrincipalId", "entityType", "timestamp",
    // "like", "dislike" and "offline" (kept when missing).
    static void saveLikedState(const platform::Array& items, const NUVContentContext& context, NUVPersistentStore* store,
                               const NUVContentContext& saveContext, const NUVContentCompletion& completion = {});
    static void applyJSON(const platform::Dictionary& item, NUVLikedContent& record);
};

// A recently viewed item (isLearningNowCollection 0) or a collection in progress (1); key:
// principal asset ID with the flag.
class NUVRecentlyViewed : public platform::ManagedObject {
    STORE_ENTITY(NUVRecentlyViewed, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, assetID, setAssetID)
    STORE_ATTRIBUTE(Integer, principalAssetID, setPrincipalAssetID)
    STORE_ATTRIBUTE(Integer, timestamp, setTimestamp)
    STORE_ATTRIBUTE(Boolean, isLearningNowCollection, setIsLearningNowCollection)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)

public:
    // items: viewed objects keyed by an integer "principalAssetID" ("assetID",
    // "recentlyViewedTimestamp"); learningNow: principal ID as decimal text (0 when it is none)
    // to timestamp. Deletes nothing.
    static void saveFromJSON(const platform::Array& items, const platform::Dictionary& learningNow,
                             const NUVContentContext& context, NUVPersistentStore* store,
                             const NUVContentContext& saveContext, const NUVContentCompletion& completion);
};

}  // namespace zova
