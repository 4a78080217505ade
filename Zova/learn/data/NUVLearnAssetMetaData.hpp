#pragma once
// A learning asset as the back end describes it: one record per asset ID and resource family on
// the device, shared by every learner who signed in on it. What belongs to one learner lives in
// the learner records (NUVLearnAssetUserData) linked through userData.
//
// Numbers and flags are stored as received; timestamps are milliseconds since 1970. The list
// attributes hold the JSON arrays as received.
//
// The class operations below are the import of the back end's asset list and what goes with it;
// the import runs on the queue of the context it is given and touches only that context, apart
// from the package removals, which go through the main context.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/services/SearchableItem.hpp"
#include "Platform/store/ManagedObject.hpp"

namespace platform {
class ManagedObjectContext;
class UserActivity;
}

namespace zova {

class NUVGuidedLearningMetaData;
class NUVGuidedLearningUserData;
class NUVLearnAssetCategory;
class NUVLearnAssetUserData;

class NUVLearnAssetMetaData : public platform::ManagedObject {
    STORE_ENTITY(NUVLearnAssetMetaData, platform::ManagedObject)
    // Set at insert only; negative IDs exist.
    STORE_ATTRIBUTE(Integer, assetID, setAssetID)
    STORE_ATTRIBUTE(Integer, principalAssetID, setPrincipalAssetID)
    STORE_ATTRIBUTE(Text, title, setTitle)
    STORE_ATTRIBUTE(Text, desc, setDesc)
    // Comma-separated keywords, trimmed.
    STORE_ATTRIBUTE(Text, searchTags, setSearchTags)
    STORE_ATTRIBUTE(Text, partNumber, setPartNumber)
    STORE_ATTRIBUTE(Text, localeCode, setLocaleCode)
    STORE_ATTRIBUTE(Text, assetContentExt, setAssetContentExt)
    // From the extension, then certification and the resource family; the download overwrites it
    // with the type of the downloaded file.
    STORE_ATTRIBUTE(Text, assetContentType, setAssetContentType)
    // "COURSE", "RECOMMENDATION", "TRAININGSHELL" ...
    STORE_ATTRIBUTE(Text, resourceAssetType, setResourceAssetType)
    STORE_ATTRIBUTE(Integer, assetSize, setAssetSize)
    STORE_ATTRIBUTE(Real, averageRating, setAverageRating)
    STORE_ATTRIBUTE(Real, totalRating, setTotalRating)
    STORE_ATTRIBUTE(Integer, experiencePoints, setExperiencePoints)
    // None, 0 or negative: never expires.
    STORE_ATTRIBUTE(Integer, expirationTimestamp, setExpirationTimestamp)
    STORE_ATTRIBUTE(Integer, publishedTimestamp, setPublishedTimestamp)
    // Decides updates and re-downloads.
    STORE_ATTRIBUTE(Integer, modifiedTimestamp, setModifiedTimestamp)
    STORE_ATTRIBUTE(Boolean, hasAssessments, setHasAssessments)
    STORE_ATTRIBUTE(Boolean, isFeatured, setIsFeatured)
    STORE_ATTRIBUTE(Boolean, isNew, setIsNew)
    STORE_ATTRIBUTE(Boolean, visibleInTrainingMode, setVisibleInTrainingMode)
    // Always set for a negative asset ID.
    STORE_ATTRIBUTE(Boolean, visibleInCategory, setVisibleInCategory)
    STORE_ATTRIBUTE(Boolean, visibleInWhatsNew, setVisibleInWhatsNew)
    // Counts as downloaded without a package and is never downloaded again by the import.
    STORE_ATTRIBUTE(Boolean, isCertificationContent, setIsCertificationContent)
    STORE_ATTRIBUTE(Text, certificationURL, setCertificationURL)
    STORE_ATTRIBUTE(Integer, programID, setProgramID)
    STORE_ATTRIBUTE(Integer, videoID, setVideoID)
    STORE_ATTRIBUTE(Integer, timeOnTask, setTimeOnTask)
    STORE_ATTRIBUTE(Text, courseDeliveryTypes, setCourseDeliveryTypes)
    STORE_ATTRIBUTE(Integer, primaryCollectionPrincipalId, setPrimaryCollectionPrincipalId)
    STORE_TRANSFORMABLE(tokenizedTitle, setTokenizedTitle, "NUVArrayTransformer")
    STORE_TRANSFORMABLE(tokenizedDescription, setTokenizedDescription, "NUVArrayTransformer")
    STORE_ATTRIBUTE(Boolean, searchSuppressed, setSearchSuppressed)
    STORE_ATTRIBUTE(Integer, uploadLinkID, setUploadLinkID)
    STORE_ATTRIBUTE(Integer, boostTopicID, setBoostTopicID)
    STORE_TRANSFORMABLE(assessmentIDs, setAssessmentIDs, "NUVArrayTransformer")
    STORE_TRANSFORMABLE(badgeIDs, setBadgeIDs, "NUVArrayTransformer")
    STORE_TRANSFORMABLE(searchCategoryIDs, setSearchCategoryIDs, "NUVArrayTransformer")
    STORE_ATTRIBUTE(Text, assetImageURL, setAssetImageURL)
    STORE_ATTRIBUTE(Text, darkImageURL, setDarkImageURL)
    STORE_ATTRIBUTE(Text, assetLandscapeImageURL, setAssetLandscapeImageURL)
    STORE_ATTRIBUTE(Text, assetFeaturedImageURL, setAssetFeaturedImageURL)
    // The unpacked package relative to the documents folder, set when the count goes 0 -> 1.
    STORE_ATTRIBUTE(Text, assetPackagePath, setAssetPackagePath)
    // The learners of the device whose record holds the download.
    STORE_ATTRIBUTE(Integer, referenceCount, setReferenceCount)
    STORE_TO_MANY(NUVLearnAssetCategory, categories, "metaData", Nullify)
    // Learner records outlive the asset record (the sign-in sweep deletes asset records in SQL
    // alone, too); the next import links them again.
    STORE_TO_MANY(NUVLearnAssetUserData, userData, "metaData", Nullify)
    STORE_TO_MANY(NUVGuidedLearningMetaData, guidedLearningMetadata, "learnAssetMetadata", Nullify)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Errors = std::vector<platform::Error>;
    using ImportCompletion = std::function<void(bool changed, const Errors& errors)>;

    static constexpr const char* SearchDomainIdentifier = "com.qum.trelby.zova.deepLink.Asset";

    // The import of the back end's asset list, on the context's queue (the caller is on it).
    // categories: principal category ID (decimal text) -> category dictionary; newAssets and
    // recentlyViewedAssets are keyed by the decimal asset ID, or none. The completion comes on the
    // context's queue once every step the import queued has run, with whether any record was
    // inserted, modified or expired.
    static void createLearnAssets(const platform::Array& assets, const platform::Dictionary& categories,
                                  const std::optional<platform::Dictionary>& newAssets,
                                  const std::optional<platform::Dictionary>& recentlyViewedAssets,
                                  const Context& context, ImportCompletion completion);

    // The asset's folder with "Package" appended; the "Package" folder is not created.
    static std::optional<std::string> learnAssetPackageFolderPath(std::int64_t assetID);
    // The package folder is missing (made here), unreadable or older than modifiedTimestamp.
    static bool needsDownloadUpdateForAsset(const NUVLearnAssetMetaData& asset);
    // Links and unlinks the special categories of one asset for one learner record; on the
    // context's queue.
    static void setSpecialCategory(const std::shared_ptr<NUVLearnAssetMetaData>& asset,
                                   const std::shared_ptr<NUVLearnAssetUserData>& userData, const Context& context);

    // "zova://asset/part/<part number>".
    static std::string deepLink(const std::string& partNumber);
    // Search attributes: the keywords are the tags split at ","; the date is the timestamp (ms).
    static platform::SearchableItemAttributeSet attributeSet(const std::optional<std::string>& title,
                                                             const std::optional<std::string>& description,
                                                             const std::optional<std::string>& keywords,
                                                             std::optional<std::int64_t> timestamp);
    static platform::SearchableItem searchableItem(const std::optional<std::string>& title,
                                                   const std::optional<std::string>& description,
                                                   const std::optional<std::string>& keywords,
                                                   std::optional<std::int64_t> timestamp,
                                                   const std::optional<std::string>& partNumber);
    // Rebuilds the on-device search index of the assets' domain from the asset dictionaries: the
    // domain is emptied, then the items are indexed in one request.
    static void updateAssetInSearchIndex(const platform::Array& assets);
    // Fills (or makes) the activity of showing the asset.
    static std::shared_ptr<platform::UserActivity> updateUserActivity(const NUVLearnAssetMetaData& asset,
                                                                      std::shared_ptr<platform::UserActivity> activity);
    // The stored badge lists of the assets with those IDs, read as values in one fetch: per asset
    // ID one list for each of its records that has one (an asset of several resource families
    // may have more than one); assets without a list are left out.
    using BadgeLists = std::unordered_map<std::int64_t, std::vector<platform::Value>>;
    static BadgeLists badgeIDsOfAssets(const std::vector<std::int64_t>& assetIDs, const Context& context);

    // The asset's web link.
    std::string deepLinkURL() const;

    // The signed-in learner's collections (learning paths aside) that list this asset among their
    // resources, newest change first, then by title; empty when they cannot be read.
    std::vector<std::shared_ptr<NUVGuidedLearningUserData>> parentCollections() const;
};

}  // namespace zova
