/*
 * Writes back-end replies into the learner's stored short-video records and builds an asset's deep
 * link. An import loads the learner's records of one kind into a map by ID, walks the reply,
 * updates the record found or inserts a new one, and ends with one save and one call of the
 * completion. Assets are matched by asset ID and filled through the Members table; ratings and
 * user ratings share importRatings and are matched by their key in the reply. The context is used
 * directly, so an import must run on its queue.
 */
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"

#include <array>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

// Gives no link unless both the part number and the base URL have text, so callers don't get half
// a link. The part number is appended as it stands, and the path brings its own leading slash.
std::optional<std::string> NUVZovaPlusAsset::deepLink() const {
    auto part = partNumber();
    auto base = NUVNetworkService::baseDeepLinkURL();
    if (!part || part->empty() || base.empty()) return std::nullopt;
    return base + "/home/discover/zova-plus/" + *part;
}

namespace {

// A null store skips the save but not the completion that the imports call afterwards.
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
    // A record without an ID gets no place in the map, so an import neither updates nor removes
    // it.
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
    // Without a learner or context the result is empty; the calling import still goes on to its
    // save and completion.
    if (!learnerID || !context) return written;
    auto records = learnerRecordsByID<Record>(*learnerID, context, getKey);
    if (!records) return written;
    for (const auto& [text, value] : object) {
        const platform::Dictionary* entry = value.dictionary();
        // The key is wrapped in a Value so that the parser for numbers sent as text can read it:
        // "501" gives 501. An entry is skipped if its key isn't such a number or its value isn't a
        // dictionary.
        auto ID = NUVJSONFields::integerOrDecimalTextOf(platform::Value(text));
        if (!entry || !ID) continue;
        // The reference points into the map. An unknown ID gets a null slot, and storing the
        // inserted record there lets a later key with the same ID find it.
        std::shared_ptr<Record>& record = (*records)[*ID];
        if (!record) record = context->insert<Record>();
        if (!record) continue;
        record->updateFromJSON(*entry, *learnerID);
        // Must follow updateFromJSON, which writes the ID found in the entry and clears it if
        // there is none. For key "501" and an entry without an ID, this line puts 501 back;
        // otherwise the next import could not match the record.
        setKey(*record, *ID);
        written.push_back(record);
    }
    return written;
}

using Asset = NUVZovaPlusAsset;

// How a member of a reply item is read into its attribute; nullptr for a missing member.
using MemberReader = void (*)(Asset&, const platform::Value*);
// The setter is a template argument, so each use is a plain function without captures and fits the
// MemberReader pointer. A missing member is read as a null value, the same as one sent as null.
template <auto Set>
void textOf(Asset& record, const platform::Value* value) {
    (record.*Set)(NUVJSONFields::textOf(value ? *value : platform::Value::null()));
}
template <auto Set>
void numberOf(Asset& record, const platform::Value* value) {
    (record.*Set)(NUVJSONFields::numberOf(value ? *value : platform::Value::null()));
}
template <auto Set>
void numberFlagOf(Asset& record, const platform::Value* value) {
    (record.*Set)(NUVJSONFields::numberFlagOf(value ? *value : platform::Value::null()));
}
// Whatever the back end sent, null included.
template <auto Set>
void anyOf(Asset& record, const platform::Value* value) {
    (record.*Set)(value ? std::optional<platform::Value>(*value) : std::nullopt);
}

// One row of the table below: the member's name in the reply and the function that stores it. The
// name is a view, so it has to refer to text that lasts, such as a literal.
struct Member {
    std::string_view key;
    MemberReader read;
};
// The members an item's record takes, in the order of its attributes.
constexpr Member Members[] = {
    {"assessmentIDs", anyOf<&Asset::setAssessmentIDs>},
    {"assetContentExt", textOf<&Asset::setAssetContentExt>},
    {"assetID", numberOf<&Asset::setAssetID>},
    {"assetSize", numberOf<&Asset::setAssetSize>},
    {"badgeIDs", anyOf<&Asset::setBadgeIDs>},
    {"boostTopicId", numberOf<&Asset::setBoostTopicId>},
    {"certificationAsset", numberFlagOf<&Asset::setCertificationAsset>},
    {"certificationURL", textOf<&Asset::setCertificationURL>},
    {"darkModeImageURL", textOf<&Asset::setDarkModeImageURL>},
    {"description", textOf<&Asset::setDesc>},
    {"embeddedVideoIds", anyOf<&Asset::setEmbeddedVideoIds>},
    {"experiencePoints", numberOf<&Asset::setExperiencePoints>},
    {"expirationTimestamp", numberOf<&Asset::setExpirationTimestamp>},
    {"featuredImageURL", textOf<&Asset::setFeaturedImageURL>},
    {"featuredBrivelImageURL", textOf<&Asset::setFeaturedBrivelImageURL>},
    {"hasAssessments", numberFlagOf<&Asset::setHasAssessments>},
    {"imageURL", textOf<&Asset::setImageURL>},
    {"tavixBrivelImageURL", textOf<&Asset::setTavixBrivelImageURL>},
    {"isCompleted", numberFlagOf<&Asset::setIsCompleted>},
    {"isFeatured", numberFlagOf<&Asset::setIsFeatured>},
    {"isNPI", numberFlagOf<&Asset::setIsNPI>},
    {"linkedEntity", anyOf<&Asset::setLinkedEntity>},
    {"localeCode", textOf<&Asset::setLocaleCode>},
    {"modifiedTimestamp", numberOf<&Asset::setModifiedTimestamp>},
    {"order", numberOf<&Asset::setOrder>},
    {"partNumber", textOf<&Asset::setPartNumber>},
    {"primaryCollectionPrincipalId", numberOf<&Asset::setPrimaryCollectionPrincipalId>},
    {"primaryProduct", textOf<&Asset::setPrimaryProduct>},
    {"primaryProducts", anyOf<&Asset::setPrimaryProducts>},
    {"principalAssetID", numberOf<&Asset::setPrincipalAssetID>},
    {"principalAssetTitle", textOf<&Asset::setPrincipalAssetTitle>},
    {"principalCategoryIDs", anyOf<&Asset::setPrincipalCategoryIDs>},
    {"programId", numberOf<&Asset::setProgramId>},
    {"publishedTimestamp", numberOf<&Asset::setPublishedTimestamp>},
    {"resourceAssetType", textOf<&Asset::setResourceAssetType>},
    {"brivelImageURL", textOf<&Asset::setBrivelImageURL>},
    {"searchCategoryIDs", anyOf<&Asset::setSearchCategoryIDs>},
    {"searchSuppressed", numberFlagOf<&Asset::setSearchSuppressed>},
    {"searchTags", textOf<&Asset::setSearchTags>},
    {"staticImageURL", textOf<&Asset::setStaticImageURL>},
    {"status", textOf<&Asset::setStatus>},
    {"subscriptionAudienceId", numberOf<&Asset::setSubscriptionAudienceId>},
    {"timeOnTask", numberOf<&Asset::setTimeOnTask>},
    {"title", textOf<&Asset::setTitle>},
    {"tokenizedDescription", anyOf<&Asset::setTokenizedDescription>},
    {"tokenizedTitle", anyOf<&Asset::setTokenizedTitle>},
    {"topic", textOf<&Asset::setTopic>},
    {"uploadLinkId", numberOf<&Asset::setUploadLinkId>},
    {"videoID", numberOf<&Asset::setVideoID>},
    {"videoStatus", textOf<&Asset::setVideoStatus>},
    {"visibleInCategory", numberFlagOf<&Asset::setVisibleInCategory>},
    {"visibleInTrainingMode", numberFlagOf<&Asset::setVisibleInTrainingMode>},
    {"visibleInWhatsNew", numberFlagOf<&Asset::setVisibleInWhatsNew>},
};

// A member's place in Members, by its key (a dictionary: its look-up suits member names).
const platform::Dictionary& memberPlaces() {
    static const auto* places = [] {
        auto* byKey = new platform::Dictionary();
        // The stored value is the row's index: "assessmentIDs" gives 0, "assetContentExt" 1 and
        // "assetID" 2.
        for (std::size_t i = 0; i < std::size(Members); ++i) byKey->set(std::string(Members[i].key), platform::Value(i));
        return byKey;
    }();
    return *places;
}

}  // namespace

// Overwrites the whole record instead of merging: values from an earlier import don't survive if
// the new item lacks them. The saved flag and the learner are not read from the item and come from
// the caller.
void NUVZovaPlusAsset::updateFromJSON(const platform::Dictionary& item, bool isSaved, std::int64_t learnerID) {
    // The item's members are found in one pass over it (a look-up per attribute cost more than
    // the rest of the read), then set in the attributes' order; a missing one empties its attribute.
    std::array<const platform::Value*, std::size(Members)> found{};
    const auto& places = memberPlaces();
    // An item with "assetID" and an unknown member fills found[2] and ignores the other, as it has
    // no place. The index needs no check, since the places hold integers below the array's size.
    // The pointers refer into the item, which has to stay unchanged until the loop below is done.
    for (const auto& [key, value] : item)
        if (const platform::Value* place = places.find(key)) found[static_cast<std::size_t>(*place->integerValue())] = &value;
    for (std::size_t i = 0; i < std::size(Members); ++i) Members[i].read(*this, found[i]);
    // An import resets this flag even on a record that was already stored.
    setIsViewedPartially(false);
    setIsSaved(isSaved);
    setLearnerID(learnerID);
}

// Updates or inserts the assets in the reply and leaves stored ones that the reply lacks alone;
// removing those is the work of deleteAssetsNotInList.
void NUVZovaPlusAsset::insertOrUpdateAssets(const platform::Dictionary& reply,
                                            const std::optional<std::vector<SavedRow>>& savedContents,
                                            const Context& context, NUVPersistentStore* store,
                                            const std::function<void(const Assets&)>& completion) {
    Assets written;
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    auto items = NUVJSONFields(reply).dictionaries("assets");
    // The records are read only if there is a learner, a context and a list of assets. If one is
    // missing, or the read fails, the loop is skipped and the completion gets an empty list.
    auto records = learnerID && context && items ? learnerRecordsByID<NUVZovaPlusAsset>(*learnerID, context, &NUVZovaPlusAsset::assetID)
                                                 : std::nullopt;
    if (records) {
        // Collected once as a set, so each item needs a single look-up. With no saved contents the
        // set is empty and the imported assets are all marked as not saved.
        std::unordered_set<std::int64_t> savedIDs;
        if (savedContents)
            for (const SavedRow& row : *savedContents)
                if (row.assetID && row.assetType == "ZOVAPLUS") savedIDs.insert(*row.assetID);
        for (const platform::Dictionary* item : *items) {
            // An item without a numeric ID would add an empty record per import.
            auto ID = NUVJSONFields(*item).number("assetID");
            if (!ID) continue;
            // An ID that comes twice in the reply finds the record put here the first time. The
            // later item overwrites the earlier one, and the record appears twice in the written
            // list.
            std::shared_ptr<NUVZovaPlusAsset>& record = (*records)[*ID];
            if (!record) record = context->insert<NUVZovaPlusAsset>();
            if (!record) continue;
            // With asset 5 stored, a reply of 5 and 9 and only 9 among the saved rows, 5 is
            // updated as not saved and 9 is inserted as saved.
            record->updateFromJSON(*item, savedIDs.contains(*ID), *learnerID);
            written.push_back(record);
        }
    }
    // One save for the whole import, placed before the completion so that it runs after the store
    // has been asked to save.
    saveIfGiven(store, context);
    if (completion) completion(written);
}

// A member missing from the entry clears its attribute. The principal ID set here is provisional,
// as importRatings replaces it with the key's.
void NUVZovaPlusRatings::updateFromJSON(const platform::Dictionary& entry, std::int64_t learnerID) {
    NUVJSONFields fields(entry);
    setPrincipalId(fields.number("principalId"));
    setLikes(fields.number("likes"));
    setViews(fields.number("views"));
    setLearnerID(learnerID);
}

void NUVZovaPlusRatings::insertOrUpdateRatings(const platform::Dictionary& ratings, const NUVZovaPlusAsset::Context& context,
                                               NUVPersistentStore* store, const std::function<void(const Ratings&)>& completion) {
    // The ratings' own ID attribute serves both ways: its getter builds the map of stored records,
    // its setter writes the key's ID. The two must name the same attribute, or the next import
    // would not find what this one wrote.
    auto written = importRatings<NUVZovaPlusRatings>(ratings, context, &NUVZovaPlusRatings::principalId,
                                                         [](NUVZovaPlusRatings& r, std::int64_t ID) { r.setPrincipalId(ID); });
    saveIfGiven(store, context);
    if (completion) completion(written);
}

// Replaces the liked flag that updateLikeStatus may have set locally. If viewed is missing, the
// attribute is left without a value, and buildEntries sorts the asset among the unwatched.
void NUVZovaPlusUserRatings::updateFromJSON(const platform::Dictionary& entry, std::int64_t learnerID) {
    NUVJSONFields fields(entry);
    setPrincipalAssetID(fields.number("principalAssetID"));
    setLiked(fields.numberFlag("liked"));
    setViewed(fields.numberFlag("viewed"));
    setModifiedDate(fields.number("modifiedDate"));
    setLearnerID(learnerID);
}

// Same course as the ratings import, but keyed on principalAssetID, the attribute that
// buildEntries and updateLikeStatus match user ratings by.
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
