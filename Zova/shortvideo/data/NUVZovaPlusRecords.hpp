#pragma once
// The short-video feed's records, all scoped by the signed-in learner: one short video as the
// back end describes it (with two local flags), its public counters (likes, views) and the
// learner's own state of it (liked, viewed). Records are joined by the principal asset ID.
//
// The imports run on the given context's queue, save it through the store (when given) and call
// the completion once before they return. Without a learner they write nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObject.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVPersistentStore;

class NUVZovaPlusAsset : public platform::ManagedObject {
    STORE_ENTITY(NUVZovaPlusAsset, platform::ManagedObject)
    STORE_ATTRIBUTE(Transformable, assessmentIDs, setAssessmentIDs)
    STORE_ATTRIBUTE(Text, assetContentExt, setAssetContentExt)
    STORE_ATTRIBUTE(Integer, assetID, setAssetID)
    STORE_ATTRIBUTE(Integer, assetSize, setAssetSize)
    STORE_ATTRIBUTE(Transformable, badgeIDs, setBadgeIDs)
    STORE_ATTRIBUTE(Integer, boostTopicId, setBoostTopicId)
    STORE_ATTRIBUTE(Boolean, certificationAsset, setCertificationAsset)
    STORE_ATTRIBUTE(Text, certificationURL, setCertificationURL)
    STORE_ATTRIBUTE(Text, darkModeImageURL, setDarkModeImageURL)
    STORE_ATTRIBUTE(Text, desc, setDesc)
    STORE_ATTRIBUTE(Transformable, embeddedVideoIds, setEmbeddedVideoIds)
    STORE_ATTRIBUTE(Integer, experiencePoints, setExperiencePoints)
    STORE_ATTRIBUTE(Integer, expirationTimestamp, setExpirationTimestamp)
    STORE_ATTRIBUTE(Text, featuredImageURL, setFeaturedImageURL)
    STORE_ATTRIBUTE(Text, featuredBrivelImageURL, setFeaturedBrivelImageURL)
    STORE_ATTRIBUTE(Boolean, hasAssessments, setHasAssessments)
    STORE_ATTRIBUTE(Text, imageURL, setImageURL)
    STORE_ATTRIBUTE(Text, tavixBrivelImageURL, setTavixBrivelImageURL)
    STORE_ATTRIBUTE(Boolean, isCompleted, setIsCompleted)
    STORE_ATTRIBUTE(Boolean, isFeatured, setIsFeatured)
    STORE_ATTRIBUTE(Boolean, isNPI, setIsNPI)
    STORE_ATTRIBUTE(Transformable, linkedEntity, setLinkedEntity)
    STORE_ATTRIBUTE(Text, localeCode, setLocaleCode)
    STORE_ATTRIBUTE(Integer, modifiedTimestamp, setModifiedTimestamp)
    STORE_ATTRIBUTE(Integer, order, setOrder)
    STORE_ATTRIBUTE(Text, partNumber, setPartNumber)
    STORE_ATTRIBUTE(Integer, primaryCollectionPrincipalId, setPrimaryCollectionPrincipalId)
    STORE_ATTRIBUTE(Text, primaryProduct, setPrimaryProduct)
    STORE_ATTRIBUTE(Transformable, primaryProducts, setPrimaryProducts)
    STORE_ATTRIBUTE(Integer, principalAssetID, setPrincipalAssetID)
    STORE_ATTRIBUTE(Text, principalAssetTitle, setPrincipalAssetTitle)
    STORE_ATTRIBUTE(Transformable, principalCategoryIDs, setPrincipalCategoryIDs)
    STORE_ATTRIBUTE(Integer, programId, setProgramId)
    STORE_ATTRIBUTE(Integer, publishedTimestamp, setPublishedTimestamp)
    STORE_ATTRIBUTE(Text, resourceAssetType, setResourceAssetType)
    STORE_ATTRIBUTE(Text, brivelImageURL, setBrivelImageURL)
    STORE_ATTRIBUTE(Transformable, searchCategoryIDs, setSearchCategoryIDs)
    STORE_ATTRIBUTE(Boolean, searchSuppressed, setSearchSuppressed)
    STORE_ATTRIBUTE(Text, searchTags, setSearchTags)
    STORE_ATTRIBUTE(Text, staticImageURL, setStaticImageURL)
    STORE_ATTRIBUTE(Text, status, setStatus)
    STORE_ATTRIBUTE(Integer, subscriptionAudienceId, setSubscriptionAudienceId)
    STORE_ATTRIBUTE(Integer, timeOnTask, setTimeOnTask)
    STORE_ATTRIBUTE(Text, title, setTitle)
    STORE_ATTRIBUTE(Transformable, tokenizedDescription, setTokenizedDescription)
    STORE_ATTRIBUTE(Transformable, tokenizedTitle, setTokenizedTitle)
    STORE_ATTRIBUTE(Text, topic, setTopic)
    STORE_ATTRIBUTE(Integer, uploadLinkId, setUploadLinkId)
    STORE_ATTRIBUTE(Integer, videoID, setVideoID)
    STORE_ATTRIBUTE(Text, videoStatus, setVideoStatus)
    STORE_ATTRIBUTE(Boolean, visibleInCategory, setVisibleInCategory)
    STORE_ATTRIBUTE(Boolean, visibleInTrainingMode, setVisibleInTrainingMode)
    STORE_ATTRIBUTE(Boolean, visibleInWhatsNew, setVisibleInWhatsNew)
    STORE_ATTRIBUTE(Boolean, isViewedPartially, setIsViewedPartially)
    STORE_ATTRIBUTE(Boolean, isSaved, setIsSaved)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)

public:
    // The web link to the video: the base deep-link address, "/home/discover/zova-plus/" and the
    // part number; none without either.
    std::optional<std::string> deepLink() const;

    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Assets = std::vector<std::shared_ptr<NUVZovaPlusAsset>>;
    // One of the learner's saved-content rows, read on its own context before the import.
    struct SavedRow {
        std::optional<std::int64_t> assetID;
        std::optional<std::string> assetType;
    };

    // Every attribute from the item (none when missing or of another kind; a structured value is
    // kept as sent, null included), then not viewed partially, the saved flag and the learner.
    void updateFromJSON(const platform::Dictionary& item, bool isSaved, std::int64_t learnerID);
    // The reply's "assets", each updating or inserting the learner's record of its numeric
    // "assetID" (others are skipped); saved when a short-video saved row names the ID. The
    // completion gets the records in reply order (a repeated ID twice); none are written when
    // the learner's stored records cannot be read.
    static void insertOrUpdateAssets(const platform::Dictionary& reply, const std::optional<std::vector<SavedRow>>& savedContents,
                                     const Context& context, NUVPersistentStore* store,
                                     const std::function<void(const Assets&)>& completion);
};

class NUVZovaPlusRatings : public platform::ManagedObject {
    STORE_ENTITY(NUVZovaPlusRatings, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, principalId, setPrincipalId)
    STORE_ATTRIBUTE(Integer, likes, setLikes)
    STORE_ATTRIBUTE(Integer, views, setViews)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)

public:
    using Ratings = std::vector<std::shared_ptr<NUVZovaPlusRatings>>;
    void updateFromJSON(const platform::Dictionary& entry, std::int64_t learnerID);
    // The object's keys are principal IDs in decimal; a key that is none is skipped, and the
    // record is looked up and stored under the key's ID.
    static void insertOrUpdateRatings(const platform::Dictionary& ratings, const NUVZovaPlusAsset::Context& context,
                                      NUVPersistentStore* store, const std::function<void(const Ratings&)>& completion);
};

class NUVZovaPlusUserRatings : public platform::ManagedObject {
    STORE_ENTITY(NUVZovaPlusUserRatings, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, principalAssetID, setPrincipalAssetID)
    STORE_ATTRIBUTE(Boolean, liked, setLiked)
    STORE_ATTRIBUTE(Boolean, viewed, setViewed)
    STORE_ATTRIBUTE(Integer, modifiedDate, setModifiedDate)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)

public:
    using UserRatings = std::vector<std::shared_ptr<NUVZovaPlusUserRatings>>;
    void updateFromJSON(const platform::Dictionary& entry, std::int64_t learnerID);
    static void insertOrUpdateUserRatings(const platform::Dictionary& userRatings, const NUVZovaPlusAsset::Context& context,
                                          NUVPersistentStore* store,
                                          const std::function<void(const UserRatings&)>& completion);
};

// One video as the screens receive it: the stored records themselves, each possibly absent.
struct ZovaPlusEntry {
    std::shared_ptr<NUVZovaPlusAsset> zovaPlusAsset;
    std::shared_ptr<NUVZovaPlusRatings> zovaPlusRating;
    std::shared_ptr<NUVZovaPlusUserRatings> zovaPlusUserRating;
};

}  // namespace zova
