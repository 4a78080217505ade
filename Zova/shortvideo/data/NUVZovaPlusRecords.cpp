#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"

#include <unordered_map>
#include <unordered_set>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

// Whatever the back end sent under the key, null included; none for a missing key.
std::optional<platform::Value> anyValue(const NUVJSONFields& fields, std::string_view key) {
    const platform::Value* found = fields.object().find(key);
    return found ? std::optional<platform::Value>(*found) : std::nullopt;
}

void saveIfGiven(NUVPersistentStore* store, const NUVZovaPlusAsset::Context& context) {
    if (store && context) store->saveContext(context);
}

// The learner's records of one import by ID, read in one fetch (a fetch per item grew with the
// square of the reply, each one checking the import's unsaved records). The first stored record
// of an ID wins; records the import inserts join, so a repeated ID is one record. Nothing when
// the read failed: the import then writes nothing.
template <class Record, class ID>
std::optional<std::unordered_map<std::int64_t, std::shared_ptr<Record>>> learnerRecordsByID(
    std::int64_t learnerID, const NUVZovaPlusAsset::Context& context, ID idOf) {
    auto fetched = context->all<Record>(Record::learnerIDKey == learnerID);
    if (!fetched) return std::nullopt;
    std::unordered_map<std::int64_t, std::shared_ptr<Record>> byID;
    for (const auto& record : *fetched)
        if (auto id = ((*record).*idOf)()) byID.try_emplace(*id, record);
    return byID;
}

// The ratings imports: each key that is a decimal principal ID updates or inserts the learner's
// record of that ID, which keeps the key's ID.
template <class Record, class GetKey, class SetKey>
std::vector<std::shared_ptr<Record>> importRatings(const platform::Dictionary& object, const NUVZovaPlusAsset::Context& context,
                                                   GetKey getKey, SetKey setKey) {
    std::vector<std::shared_ptr<Record>> written;
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID || !context) return written;
    auto records = learnerRecordsByID<Record>(*learnerID, context, getKey);
    if (!records) return written;
    for (const auto& [text, value] : object) {
        const platform::Dictionary* entry = value.dictionary();
        auto ID = NUVJSONFields::integerOrDecimalTextOf(platform::Value(text));
        if (!entry || !ID) continue;
        std::shared_ptr<Record>& record = (*records)[*ID];
        if (!record) record = context->insert<Record>();
        if (!record) continue;
        record->updateFromJSON(*entry, *learnerID);
        setKey(*record, *ID);
        written.push_back(record);
    }
    return written;
}

}  // namespace

void NUVZovaPlusAsset::updateFromJSON(const platform::Dictionary& item, bool isSaved, std::int64_t learnerID) {
    NUVJSONFields fields(item);
    setAssessmentIDs(anyValue(fields, "assessmentIDs"));
    setAssetContentExt(fields.text("assetContentExt"));
    setAssetID(fields.number("assetID"));
    setAssetSize(fields.number("assetSize"));
    setBadgeIDs(anyValue(fields, "badgeIDs"));
    setBoostTopicId(fields.number("boostTopicId"));
    setCertificationAsset(fields.numberFlag("certificationAsset"));
    setCertificationURL(fields.text("certificationURL"));
    setDarkModeImageURL(fields.text("darkModeImageURL"));
    setDesc(fields.text("description"));
    setEmbeddedVideoIds(anyValue(fields, "embeddedVideoIds"));
    setExperiencePoints(fields.number("experiencePoints"));
    setExpirationTimestamp(fields.number("expirationTimestamp"));
    setFeaturedImageURL(fields.text("featuredImageURL"));
    setFeaturedBrivelImageURL(fields.text("featuredBrivelImageURL"));
    setHasAssessments(fields.numberFlag("hasAssessments"));
    setImageURL(fields.text("imageURL"));
    setTavixBrivelImageURL(fields.text("tavixBrivelImageURL"));
    setIsCompleted(fields.numberFlag("isCompleted"));
    setIsFeatured(fields.numberFlag("isFeatured"));
    setIsNPI(fields.numberFlag("isNPI"));
    setLinkedEntity(anyValue(fields, "linkedEntity"));
    setLocaleCode(fields.text("localeCode"));
    setModifiedTimestamp(fields.number("modifiedTimestamp"));
    setOrder(fields.number("order"));
    setPartNumber(fields.text("partNumber"));
    setPrimaryCollectionPrincipalId(fields.number("primaryCollectionPrincipalId"));
    setPrimaryProduct(fields.text("primaryProduct"));
    setPrimaryProducts(anyValue(fields, "primaryProducts"));
    setPrincipalAssetID(fields.number("principalAssetID"));
    setPrincipalAssetTitle(fields.text("principalAssetTitle"));
    setPrincipalCategoryIDs(anyValue(fields, "principalCategoryIDs"));
    setProgramId(fields.number("programId"));
    setPublishedTimestamp(fields.number("publishedTimestamp"));
    setResourceAssetType(fields.text("resourceAssetType"));
    setBrivelImageURL(fields.text("brivelImageURL"));
    setSearchCategoryIDs(anyValue(fields, "searchCategoryIDs"));
    setSearchSuppressed(fields.numberFlag("searchSuppressed"));
    setSearchTags(fields.text("searchTags"));
    setStaticImageURL(fields.text("staticImageURL"));
    setStatus(fields.text("status"));
    setSubscriptionAudienceId(fields.number("subscriptionAudienceId"));
    setTimeOnTask(fields.number("timeOnTask"));
    setTitle(fields.text("title"));
    setTokenizedDescription(anyValue(fields, "tokenizedDescription"));
    setTokenizedTitle(anyValue(fields, "tokenizedTitle"));
    setTopic(fields.text("topic"));
    setUploadLinkId(fields.number("uploadLinkId"));
    setVideoID(fields.number("videoID"));
    setVideoStatus(fields.text("videoStatus"));
    setVisibleInCategory(fields.numberFlag("visibleInCategory"));
    setVisibleInTrainingMode(fields.numberFlag("visibleInTrainingMode"));
    setVisibleInWhatsNew(fields.numberFlag("visibleInWhatsNew"));
    setIsViewedPartially(false);
    setIsSaved(isSaved);
    setLearnerID(learnerID);
}

void NUVZovaPlusAsset::insertOrUpdateAssets(const platform::Dictionary& reply,
                                            const std::optional<std::vector<SavedRow>>& savedContents,
                                            const Context& context, NUVPersistentStore* store,
                                            const std::function<void(const Assets&)>& completion) {
    Assets written;
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    auto items = NUVJSONFields(reply).dictionaries("assets");
    auto records = learnerID && context && items ? learnerRecordsByID<NUVZovaPlusAsset>(*learnerID, context, &NUVZovaPlusAsset::assetID)
                                                 : std::nullopt;
    if (records) {
        std::unordered_set<std::int64_t> savedIDs;
        if (savedContents)
            for (const SavedRow& row : *savedContents)
                if (row.assetID && row.assetType == "ZOVAPLUS") savedIDs.insert(*row.assetID);
        for (const platform::Dictionary* item : *items) {
            // An item without a numeric ID would add an empty record per import.
            auto ID = NUVJSONFields(*item).number("assetID");
            if (!ID) continue;
            std::shared_ptr<NUVZovaPlusAsset>& record = (*records)[*ID];
            if (!record) record = context->insert<NUVZovaPlusAsset>();
            if (!record) continue;
            record->updateFromJSON(*item, savedIDs.contains(*ID), *learnerID);
            written.push_back(record);
        }
    }
    saveIfGiven(store, context);
    if (completion) completion(written);
}

void NUVZovaPlusRatings::updateFromJSON(const platform::Dictionary& entry, std::int64_t learnerID) {
    NUVJSONFields fields(entry);
    setPrincipalId(fields.number("principalId"));
    setLikes(fields.number("likes"));
    setViews(fields.number("views"));
    setLearnerID(learnerID);
}

void NUVZovaPlusRatings::insertOrUpdateRatings(const platform::Dictionary& ratings, const NUVZovaPlusAsset::Context& context,
                                               NUVPersistentStore* store, const std::function<void(const Ratings&)>& completion) {
    auto written = importRatings<NUVZovaPlusRatings>(ratings, context, &NUVZovaPlusRatings::principalId,
                                                         [](NUVZovaPlusRatings& r, std::int64_t ID) { r.setPrincipalId(ID); });
    saveIfGiven(store, context);
    if (completion) completion(written);
}

void NUVZovaPlusUserRatings::updateFromJSON(const platform::Dictionary& entry, std::int64_t learnerID) {
    NUVJSONFields fields(entry);
    setPrincipalAssetID(fields.number("principalAssetID"));
    setLiked(fields.numberFlag("liked"));
    setViewed(fields.numberFlag("viewed"));
    setModifiedDate(fields.number("modifiedDate"));
    setLearnerID(learnerID);
}

void NUVZovaPlusUserRatings::insertOrUpdateUserRatings(const platform::Dictionary& userRatings,
                                                       const NUVZovaPlusAsset::Context& context, NUVPersistentStore* store,
                                                       const std::function<void(const UserRatings&)>& completion) {
    auto written =
        importRatings<NUVZovaPlusUserRatings>(userRatings, context, &NUVZovaPlusUserRatings::principalAssetID,
                                               [](NUVZovaPlusUserRatings& r, std::int64_t ID) { r.setPrincipalAssetID(ID); });
    saveIfGiven(store, context);
    if (completion) completion(written);
}

}  // namespace zova
