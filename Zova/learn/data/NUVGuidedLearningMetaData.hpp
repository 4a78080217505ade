#pragma once
// A collection ("guided learning") as the back end's recommendations list describes it: sections
// of learn assets, courses and other collections. Wrappers, learning paths and tasks are stored
// the same way, told apart by recommendationType. One record per guidedLearningID, shared by the
// learners of the device; each learner's state is a NUVGuidedLearningUserData.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObject.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVGuidedLearningSection;
class NUVGuidedLearningUserData;
class NUVLearnAssetCategory;
class NUVLearnAssetMetaData;

class NUVGuidedLearningMetaData : public platform::ManagedObject {
    STORE_ENTITY(NUVGuidedLearningMetaData, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, guidedLearningID, setGuidedLearningID)
    STORE_ATTRIBUTE(Integer, principalID, setPrincipalID)
    STORE_ATTRIBUTE(Text, partNumber, setPartNumber)
    STORE_ATTRIBUTE(Text, principalPartNumber, setPrincipalPartNumber)
    STORE_ATTRIBUTE(Integer, primaryCollectionPrincipalId, setPrimaryCollectionPrincipalId)
    STORE_ATTRIBUTE(Text, title, setTitle)
    STORE_ATTRIBUTE(Text, desc, setDesc)
    STORE_TRANSFORMABLE(tokenizedTitle, setTokenizedTitle, "NUVArrayTransformer")
    STORE_TRANSFORMABLE(tokenizedDescription, setTokenizedDescription, "NUVArrayTransformer")
    // Comma-separated, trimmed.
    STORE_ATTRIBUTE(Text, searchTags, setSearchTags)
    STORE_TRANSFORMABLE(searchCategoryIDs, setSearchCategoryIDs, "NUVArrayTransformer")
    STORE_ATTRIBUTE(Boolean, searchSuppressed, setSearchSuppressed)
    // "WRAPPER", "LEARNING", "TASK"; anything else is an ordinary collection.
    STORE_ATTRIBUTE(Text, recommendationType, setRecommendationType)
    STORE_ATTRIBUTE(Integer, wrapperOrder, setWrapperOrder)
    STORE_ATTRIBUTE(Integer, wrapperCategoryID, setWrapperCategoryID)
    STORE_ATTRIBUTE(Integer, learningPathOrder, setLearningPathOrder)
    STORE_ATTRIBUTE(Boolean, featured, setFeatured)
    STORE_ATTRIBUTE(Boolean, featuredInBanner, setFeaturedInBanner)
    STORE_ATTRIBUTE(Boolean, hiddenInResources, setHiddenInResources)
    STORE_ATTRIBUTE(Boolean, sectionEnabled, setSectionEnabled)
    STORE_ATTRIBUTE(Boolean, showProgress, setShowProgress)
    STORE_ATTRIBUTE(Integer, experiencePoints, setExperiencePoints)
    // An empty list when none was sent.
    STORE_TRANSFORMABLE(badgeIDs, setBadgeIDs, "NUVArrayTransformer")
    STORE_ATTRIBUTE(Integer, publishedTimestamp, setPublishedTimestamp)
    STORE_ATTRIBUTE(Integer, modifiedTimestamp, setModifiedTimestamp)
    // 0 or none: never expires.
    STORE_ATTRIBUTE(Integer, expirationTimestamp, setExpirationTimestamp)
    STORE_ATTRIBUTE(Integer, adminResetTime, setAdminResetTime)
    // Percent-encoded.
    STORE_ATTRIBUTE(Text, portraitImageURL, setPortraitImageURL)
    STORE_ATTRIBUTE(Text, landscapeImageURL, setLandscapeImageURL)
    STORE_ATTRIBUTE(Text, darkImageURL, setDarkImageURL)
    STORE_ATTRIBUTE(Text, backgroundColor, setBackgroundColor)
    STORE_ATTRIBUTE(Text, textColor, setTextColor)
    // The "sections" list as received; the visibility pass reads it.
    STORE_TRANSFORMABLE(sections, setSections, "NUVArrayTransformer")
    // Read by the browsing screens; nothing writes it.
    STORE_ATTRIBUTE(Transformable, linkedGuidedAssets, setLinkedGuidedAssets)
    STORE_TO_MANY(NUVGuidedLearningSection, guidedLearningSections, "metaData", Nullify)
    STORE_TO_MANY(NUVGuidedLearningUserData, guidedLearningUserData, "guidedLearningMetaData", Nullify)
    STORE_TO_ONE(NUVLearnAssetCategory, category, setCategory, "guidedLearningMetadata", Nullify)
    // Emptied by every import of the record; nothing adds to it.
    STORE_TO_MANY(NUVLearnAssetMetaData, learnAssetMetadata, "guidedLearningMetadata", Nullify)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Errors = std::vector<platform::Error>;
    using ImportCompletion = std::function<void(bool changed, const Errors& errors)>;

    static constexpr std::int64_t CollectionsCategoryID = -6;

    // The import of the recommendations list, at once inside the caller's unit of work on the
    // context's queue; nothing saved. The section, category and learner-record steps run in place,
    // so the passes after the loop see this import's links and records, and every error is in the
    // list the completion receives (once, before this returns).
    static void createGuidedAssets(const platform::Array& items, const Context& context, ImportCompletion completion);

    using Collection = std::shared_ptr<NUVGuidedLearningMetaData>;
    using Collections = std::vector<Collection>;

    // The progress pass: every collection but wrappers and learning paths gets the signed-in
    // learner's progress on that learner's record of it (none: nothing written).
    static void calculateProgressForAllCollectionsUsingContext(const Context& context);
    // Completed required entities over required ones; 0 when none is required; not clamped.
    static double calculateCollectionProgress(const Collection& collection, const Context& context);
    // The visibility pass over every collection: isVisible, or visibleInTrainingMode in training
    // mode, on the signed-in learner's record.
    static void checkAndUpdateVisibilityStatusInTrainingMode(bool trainingMode, const Context& context);
    // The import's passes: progress, then visibility outside training mode, over one read of the
    // learner's records.
    static void runImportPasses(const Context& context);
    // Something in the stored sections the learner can open. Nested collections are followed;
    // one already on the current path (a cycle) counts as not visible.
    static bool getVisibilityOfCollection(const Collection& collection, bool trainingMode, const Collections& all,
                                          const Context& context);
    static bool getVisibilityOfSection(const platform::Dictionary& section, bool trainingMode, const Collections& all,
                                       const Context& context);

    // The web link base, "/home/collection/" and the part number.
    std::string deepLinkURL() const;
    // The record's badge IDs, then each linked section's; duplicates kept.
    platform::Array associatedBadgeIDs() const;
    // The "entityId" values of the linked sections' entities of type "ASSET", "RECOMMENDATION" and
    // "COURSE", in section then entity order; empty when a stored value has an unexpected shape.
    platform::Array resourceEntityIDs() const;
    platform::Array collectionEntityIDs() const;
    platform::Array courseEntityIDs() const;
    // The signed-in learner's records of the other collections (learning paths aside) that list
    // this one, newest change first, then by title; in the record's own context.
    std::vector<std::shared_ptr<NUVGuidedLearningUserData>> parentCollections() const;

    // The signed-in learner's collection records (learning paths aside) in the context that list
    // the ID among their resources (or their collections), newest change first, then by title;
    // only the one of a principal ID when given. Empty without a learner or when the fetch fails.
    static std::vector<std::shared_ptr<NUVGuidedLearningUserData>> learnerCollectionsListing(
        const std::shared_ptr<platform::ManagedObjectContext>& context, bool asResource, std::int64_t entityID,
        std::optional<std::int64_t> principalID = std::nullopt);
};

}  // namespace zova
