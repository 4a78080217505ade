#pragma once
// A communication (a news item of HTML content in a ZIP package) as the back end describes it,
// shared by every learner of the device, and its import from the communications list. Times are
// milliseconds since 1970.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/store/ManagedObject.hpp"

namespace platform {
class ManagedObjectContext;
class UserActivity;
struct SearchableItem;
struct SearchableItemAttributeSet;
}  // namespace platform

namespace zova {

class NUVCommunicationAssetUserData;

class NUVCommunicationAssetMetaData : public platform::ManagedObject {
    STORE_ENTITY(NUVCommunicationAssetMetaData, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, assetID, setAssetID)
    STORE_ATTRIBUTE(Integer, principalAssetID, setPrincipalAssetID)
    STORE_ATTRIBUTE(Text, partNumber, setPartNumber)
    STORE_ATTRIBUTE(Text, title, setTitle)
    STORE_ATTRIBUTE(Text, desc, setDesc)
    // Comma-separated keywords.
    STORE_ATTRIBUTE(Text, searchTags, setSearchTags)
    STORE_ATTRIBUTE(Boolean, visibleInTrainingMode, setVisibleInTrainingMode)
    STORE_ATTRIBUTE(Integer, publishedTimestamp, setPublishedTimestamp)
    STORE_ATTRIBUTE(Integer, modifiedTimestamp, setModifiedTimestamp)
    // 0 or none: never expires.
    STORE_ATTRIBUTE(Integer, expirationTimestamp, setExpirationTimestamp)
    STORE_ATTRIBUTE(Integer, experiencePoints, setExperiencePoints)
    STORE_ATTRIBUTE(Integer, assetSize, setAssetSize)
    STORE_ATTRIBUTE(Boolean, hasAssessments, setHasAssessments)
    STORE_ATTRIBUTE(Text, localeCode, setLocaleCode)
    // The learn assets whose completion completes the communication, as sent.
    STORE_ATTRIBUTE(Transformable, assetRelation, setAssetRelation)
    STORE_ATTRIBUTE(Transformable, assessmentIDs, setAssessmentIDs)
    // The unpacked package folder relative to the documents folder, once a package is present.
    STORE_ATTRIBUTE(Text, assetPackagePath, setAssetPackagePath)
    // The learners of the device whose state is marked downloaded.
    STORE_ATTRIBUTE(Integer, referenceCount, setReferenceCount)
    STORE_TO_MANY(NUVCommunicationAssetUserData, userData, "metaData", Nullify)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using ImportCompletion = std::function<void(bool changed, const std::vector<platform::Error>& errors)>;

    static constexpr const char* DeepLinkScheme = "zova";
    static constexpr const char* DeepLinkHost = "communication";
    static constexpr const char* SearchDomainIdentifier = "com.qum.trelby.zova.deepLink.Communication";
    static constexpr const char* IndexFileName = "index.html";
    static constexpr const char* UserActivityType = "com.qum.trelby.zova.deepLink.Asset";

    // Imports the items inside one unit of work of the context (waiting for it), without saving;
    // the completion (may be empty) is called before it returns. Each item also updates the
    // signed-in learner's state of it, in the same unit of work, and links that state to the
    // record. Without a signed-in learner no item is taken.
    static void createCommunicationAssets(const platform::Array& items, const Context& context,
                                          const ImportCompletion& completion);
    // The package's entry page: the communication's folder (created when missing) + "Package" +
    // "index.html"; nothing without a media locale.
    [[nodiscard]] static std::optional<std::string> communicationAssetIndexHTMLPath(std::int64_t communicationID);
    // "zova://communication/<part number>".
    static std::string deepLink(const std::string& partNumber);

    // What the on-device search shows of a communication: generic data with the title, the
    // description, the keywords split at each "," and the time stamp (ms) as its date.
    static platform::SearchableItemAttributeSet attributeSet(const std::optional<std::string>& title,
                                                             const std::optional<std::string>& description,
                                                             const std::optional<std::string>& keywords,
                                                             std::optional<std::int64_t> timeStamp);
    // Identified by the deep link of the part number, in the communications' domain.
    static platform::SearchableItem searchableItem(const std::optional<std::string>& title,
                                                   const std::optional<std::string>& description,
                                                   const std::optional<std::string>& keywords,
                                                   std::optional<std::int64_t> timeStamp,
                                                   const std::optional<std::string>& partNumber);
    // Replaces every entry of the communications' domain in the default index with the items of
    // the dictionaries; the items are indexed once the deletion has finished.
    static void updateCommunicationsInSearchIndex(const platform::Array& communications);
    // The activity (a new one when none is given) describing the communication for the device's
    // search and suggestions.
    static std::shared_ptr<platform::UserActivity> updateUserActivity(const NUVCommunicationAssetMetaData& record,
                                                                      std::shared_ptr<platform::UserActivity> activity);
};

}  // namespace zova
