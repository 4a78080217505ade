/*
 * Imports the recommendations list into stored collection records and answers lookups over the
 * result. An import fetches the records for the incoming IDs in one request, then updates, inserts
 * or deletes one record per item, copies its fields, relinks its sections, category and learner
 * record, and ends with the progress and visibility passes. The lookups read the linked section
 * records, not the raw sections value. The import works directly on the context and so has to be
 * called on its queue, while the two parent searches enter that queue themselves and wait.
 */
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/foundation/NUVCommonContent.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetCategory.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/internal/GuidedLearningImportIndex.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVImageFiles.hpp"

namespace zova {

namespace {

using Guided = NUVGuidedLearningMetaData;
using CollectionsCategory = NUVLearnAssetCategory;

constexpr std::int64_t CollectionImageType = 3;
constexpr std::int64_t CollectionDarkImageType = 4;
constexpr std::size_t CollectionImageCache = 2;

// When value() finds nothing the result is none, not false, so the import clears the stored flag
// instead of recording a "no" that was not sent.
std::optional<bool> collectionFlag(const NUVJSONFields& fields, const char* key) {
    const platform::Value* value = fields.value(key);
    if (!value) return std::nullopt;
    return NUVJSONFields::flagOf(*value);
}
// Keeps the value in whatever shape it was received. A missing key gives none, unlike
// collectionList, which gives an empty list.
std::optional<platform::Value> collectionValue(const NUVJSONFields& fields, const char* key) {
    if (const platform::Value* value = fields.value(key)) return *value;
    return std::nullopt;
}
// Where array() finds no list the result is an empty one, so badgeIDs and searchCategoryIDs hold a
// list after each copy.
platform::Value collectionList(const NUVJSONFields& fields, const char* key) {
    if (const platform::Array* list = fields.array(key)) return platform::Value(*list);
    return platform::Value(platform::Array{});
}
std::optional<std::string> collectionURL(const NUVJSONFields& fields, const char* key) {
    auto text = fields.text(key);
    if (!text) return std::nullopt;
    return NUVStringAdditions::urlEncodedString(*text);
}
// Cuts both ends and keeps inner blanks: in " a, b " the first kept position is 1 and the last is
// 4, so 4 characters remain, "a, b". The npos check is needed because substr throws when its start
// lies beyond the end of the text, which an all-blank text would cause.
std::string trimmedCollectionText(const std::string& text) {
    const char* blanks = " \t\r\n\v\f";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}
bool isEmptyCollectionText(const std::optional<std::string>& text) { return !text || text->empty(); }

// Overwrites rather than merges: a key the item lacks clears what an earlier import stored. The
// record's guidedLearningID is not touched here; createGuidedAssets sets it when it inserts the
// record.
void copyCollectionFields(Guided& record, const NUVJSONFields& fields) {
    record.setTitle(fields.text("title"));
    record.setDesc(fields.text("desc"));
    record.setExpirationTimestamp(fields.integer("expirationDate"));
    record.setModifiedTimestamp(fields.integer("modifiedDate"));
    record.setExperiencePoints(fields.integer("experiencePoints"));
    record.setPublishedTimestamp(fields.integer("publishDate"));
    record.setAdminResetTime(fields.integer("adminResetTime"));
    record.setBackgroundColor(fields.text("backgroundColor"));
    record.setPortraitImageURL(collectionURL(fields, "portraitImageURL"));
    record.setLandscapeImageURL(collectionURL(fields, "landscapeImageURL"));
    record.setPartNumber(fields.text("partNumber"));
    record.setPrincipalPartNumber(fields.text("principalPartNumber"));
    record.setPrincipalID(fields.integer("principalID"));
    record.setTextColor(fields.text("textColor"));
    record.setFeatured(collectionFlag(fields, "featured"));
    record.setShowProgress(collectionFlag(fields, "showProgress"));
    record.setFeaturedInBanner(collectionFlag(fields, "featuredInBanner"));
    record.setWrapperOrder(fields.integer("wrapperOrder"));
    record.setLearningPathOrder(fields.integer("learningPathOrder"));
    record.setWrapperCategoryID(fields.integer("wrapperCategoryId"));
    record.setRecommendationType(fields.text("recommendationType"));
    auto tags = fields.text("searchTags");
    record.setSearchTags(tags ? std::optional<std::string>(trimmedCollectionText(*tags)) : std::nullopt);
    record.setSearchSuppressed(collectionFlag(fields, "searchSuppressed"));
    record.setBadgeIDs(collectionList(fields, "badgeIDs"));
    record.setSearchCategoryIDs(collectionList(fields, "searchCategoryIDs"));
    record.setHiddenInResources(collectionFlag(fields, "hiddenInResources"));
    record.setSectionEnabled(collectionFlag(fields, "sectionEnabled"));
    record.setPrimaryCollectionPrincipalId(fields.integer("primaryCollectionPrincipalId"));
    record.setTokenizedTitle(collectionValue(fields, "tokenizedTitle"));
    record.setTokenizedDescription(collectionValue(fields, "tokenizedDescription"));
    // The general "imageURL" fills only an orientation that is missing or empty. Both checks read
    // what the setters above stored, so they have to come after them. With a portrait URL sent and
    // an empty landscape one, landscape takes "imageURL" and portrait keeps its own.
    if (isEmptyCollectionText(record.landscapeImageURL())) record.setLandscapeImageURL(collectionURL(fields, "imageURL"));
    if (isEmptyCollectionText(record.portraitImageURL())) record.setPortraitImageURL(collectionURL(fields, "imageURL"));
    record.setDarkImageURL(collectionURL(fields, "darkModeImageURL"));
}

// The two collection images are fetched again: their files and cached copies go.
void dropCollectionImages(std::int64_t ID) {
    for (auto type : {CollectionImageType, CollectionDarkImageType}) {
        auto path = NUVImageFiles::imagePathForType(type, ID);
        if (!path) continue;
        (void)platform::FileManager::defaultManager().removeItem(*path);
        // Runs whatever the removal above returned, so a file that was not there does not keep its
        // cached image alive.
        NUVImageAdditions::invalidateImageAtPath(*path, CollectionImageCache);
    }
}

// The list ends up in two forms: the raw value, which the visibility pass walks, and linked
// section records, which the progress pass and the entity ID lookups read. Both are replaced
// together, or the two passes would judge different content.
void replaceSections(const std::shared_ptr<Guided>& record, const platform::Array& sections, const Guided::Context& context,
                     Guided::Errors& errors, GuidedLearningImportIndex& index) {
    record->setSections(platform::Value(sections));
    // Unlinking comes first so that a section absent from the new list does not stay attached.
    // Only the link is removed here; the loop deletes no section record.
    for (const auto& linked : record->guidedLearningSections().objects()) record->guidedLearningSections().remove(linked);
    for (const auto& entry : sections) {
        const platform::Dictionary* section = entry.dictionary();
        if (!section) continue;
        // The callee gets the shared error list. A section that yields no record is skipped and
        // the remaining ones are still linked.
        auto made = NUVGuidedLearningSection::createOrUpdateSectionInPlace(*section, context, errors, &index);
        if (!made) continue;
        made->setMetaData(record);
        record->guidedLearningSections().add(made);
    }
}

// The collections category's link, at once: a category it inserts sorts third; the order of an
// existing one is left alone. A failure is the queued form's silent one.
void linkCollectionsCategory(const std::shared_ptr<Guided>& record, const Guided::Context& context,
                             GuidedLearningImportIndex& index) {
    // After a failed lookup, or with more than one candidate, the record keeps the category link
    // it has.
    auto found = index.collectionsCategories(nullptr);
    if (!found || found->size() > 1) return;
    auto category = found->empty() ? nullptr : found->front();
    if (!category) {
        category = context->insert<CollectionsCategory>();
        if (!category) return;
        category->setPrincipalCategoryID(Guided::CollectionsCategoryID);
        category->setCategoryID(Guided::CollectionsCategoryID);
        category->setIsFavorite(false);
        category->setCategorySortOrder(3);
        // Handing the new category to the index lets the following items find it. If each item
        // inserted its own, the size check above would stop the linking as soon as two existed.
        index.addCollectionsCategory(category);
    }
    if (record->category() != category) record->setCategory(category);
}

// Shared by the three public ID lookups, which differ only in the type text they pass. Sections
// without an entity list are skipped.
platform::Array collectionEntityIDsOfType(const Guided& record, const std::string& type) {
    platform::Array IDs;
    for (const auto& section : record.guidedLearningSections().objects()) {
        auto entities = section->entities();
        if (!entities) continue;
        const platform::Array* list = entities->array();
        if (!list) continue;
        for (const auto& entity : *list) {
            const platform::Dictionary* fields = entity.dictionary();
            // One entity that is not a dictionary discards everything gathered so far, including
            // IDs from earlier sections.
            if (!fields) return {};
            const platform::Value* kind = fields->find("entityType");
            if (!kind || kind->textValue() != type) continue;
            const platform::Value* ID = fields->find("entityId");
            // An entity of the right type but without an "entityId" still adds an empty value, so
            // the result has one entry per matching entity.
            IDs.push_back(ID ? *ID : platform::Value());
        }
    }
    return IDs;
}

}  // namespace

// Without a context nothing is imported, and the completion, if given, still runs with changed
// false and no errors. A failing item is noted in the list and the loop goes on to the next one.
void NUVGuidedLearningMetaData::createGuidedAssets(const platform::Array& items, const Context& context,
                                                   ImportCompletion completion) {
    Errors errors;
    bool changed = false;
    if (context) {
        // The IDs are collected up front so that one fetch serves the whole list instead of one
        // per item.
        std::vector<std::int64_t> IDs;
        for (const auto& item : items)
            if (const platform::Dictionary* fields = item.dictionary())
                if (auto ID = NUVJSONFields(*fields).integer("recommendationID")) IDs.push_back(*ID);
        platform::Error fetchError;
        platform::Fetch<Guided> request(platform::in(Guided::guidedLearningIDKey, IDs));
        // Each found record's links are replaced below.
        request.relationshipKeyPathsForPrefetching = {"learnAssetMetadata", "guidedLearningSections"};
        auto stored = context->fetch<Guided>(request, &fetchError);
        // Each ID maps to a list, not a single record, so that duplicates in the store are noticed
        // below instead of one hiding the other.
        std::unordered_map<std::int64_t, std::vector<std::shared_ptr<Guided>>> storedByID;
        if (stored)
            for (const auto& record : *stored)
                if (auto storedID = record->guidedLearningID()) storedByID[*storedID].push_back(record);
        GuidedLearningImportIndex index(items, context);
        for (const auto& item : items) {
            // Asked again for each item, so the import stops as soon as no learner is signed in.
            // Items already handled stay as they are, and the passes after the loop return early
            // for want of a learner.
            if (!NUVAppSession::sharedSession().learnerID()) break;
            const platform::Dictionary* entry = item.dictionary();
            if (!entry) continue;
            NUVJSONFields fields(*entry);
            auto ID = fields.integer("recommendationID");
            if (!ID) continue;
            // A failed fetch is reported once for each item that has an ID. Going on would insert
            // second copies of records that merely could not be read.
            if (!stored) {
                errors.push_back(fetchError);
                continue;
            }
            // A record deleted for expiry further down remains in storedByID, so deleted ones are
            // filtered out here. A later item with the same ID then finds no match instead of
            // filling a deleted record.
            std::vector<std::shared_ptr<Guided>> matches;
            for (const auto& record : storedByID[*ID])
                if (!record->isDeleted()) matches.push_back(record);
            if (matches.size() > 1) {
                errors.push_back(NUVErrorAdditions::errorWithCode(
                    9000, "There can exactly be 0 or 1 guided meta data for an guidedLearningID (" + std::to_string(*ID) + ")"));
                continue;
            }
            std::shared_ptr<Guided> record;
            if (matches.size() == 1) {
                record = matches.front();
                // Expiry is judged by the incoming date, not the stored one. The item ends with
                // the deletion, since the steps below would fill and link a record that is going
                // away.
                if (NUVCommonContent::isExpired(fields.integer("expirationDate"))) {
                    context->deleteObject(record);
                    changed = true;
                    continue;
                }
                // Has to be asked before copyCollectionFields replaces modifiedTimestamp, or the
                // incoming date would be compared with itself. A record without a stored date
                // counts as 0. The fields are copied whatever the answer.
                if (NUVCommonContent::isModificationRequired(record->modifiedTimestamp().value_or(0),
                                                              fields.integer("modifiedDate")))
                    changed = true;
            } else {
                platform::Error error;
                record = context->insert<Guided>(&error);
                if (!record) {
                    errors.push_back(error);
                    continue;
                }
                record->setGuidedLearningID(*ID);
                // Makes the new record findable, so a second item with the same ID in this list
                // updates it instead of inserting a duplicate.
                storedByID[*ID].push_back(record);
                changed = true;
            }
            copyCollectionFields(*record, fields);
            if (changed) dropCollectionImages(*ID);
            for (const auto& asset : record->learnAssetMetadata().objects()) record->learnAssetMetadata().remove(asset);
            // An item without a "sections" list keeps the earlier sections and their links,
            // whereas a missing plain attribute is cleared.
            if (const platform::Array* sections = fields.array("sections")) replaceSections(record, *sections, context, errors, index);
            linkCollectionsCategory(record, context, index);
            // Tells a new learner record, which still has to be linked to this collection, from an
            // updated one, which is not linked again. The passes find the learner's record through
            // this link and write nothing without it.
            bool created = false;
            platform::Error error;
            auto learner = NUVGuidedLearningUserData::updateUserDataInPlace(*entry, context, &created, &error, &index);
            if (!learner) errors.push_back(error);
            else if (created) record->guidedLearningUserData().add(learner);
        }
        // Waits until the loop is done because a collection's visibility can depend on a nested
        // collection that comes later in the list.
        runImportPasses(context);
    }
    if (completion) completion(changed, errors);
}

// Without a part number the link ends in the slash.
std::string NUVGuidedLearningMetaData::deepLinkURL() const {
    return NUVNetworkService::baseDeepLinkURL() + "/home/collection/" + partNumber().value_or("");
}

platform::Array NUVGuidedLearningMetaData::associatedBadgeIDs() const {
    platform::Array IDs;
    auto append = [&IDs](const std::optional<platform::Value>& list) {
        // A missing value or one that is not a list adds nothing, and the gathering goes on.
        if (!list || !list->array()) return;
        IDs.insert(IDs.end(), list->array()->begin(), list->array()->end());
    };
    append(badgeIDs());
    for (const auto& section : guidedLearningSections().objects()) append(section->badgeIDs());
    return IDs;
}

platform::Array NUVGuidedLearningMetaData::resourceEntityIDs() const { return collectionEntityIDsOfType(*this, "ASSET"); }
platform::Array NUVGuidedLearningMetaData::collectionEntityIDs() const { return collectionEntityIDsOfType(*this, "RECOMMENDATION"); }
platform::Array NUVGuidedLearningMetaData::courseEntityIDs() const { return collectionEntityIDsOfType(*this, "COURSE"); }

std::vector<std::shared_ptr<NUVGuidedLearningUserData>> NUVGuidedLearningMetaData::parentCollections() const {
    using Parent = NUVGuidedLearningUserData;
    std::vector<std::shared_ptr<Parent>> parents;
    auto context = managedObjectContext();
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!context || !learnerID) return parents;
    auto ownID = guidedLearningID();
    auto ownPrincipal = principalID();
    // The block captures the locals by reference, which relies on performAndWait returning only
    // after the block has run.
    context->performAndWait([&] {
        auto records = context->fetch<Parent>(platform::Fetch<Parent>(Parent::learnerIDKey == *learnerID));
        if (!records) return;
        for (const auto& record : *records) {
            auto collection = record->guidedLearningMetaData();
            // Leaves out collections with the same principal ID as this one, the record itself
            // among them, as well as learning paths.
            if (!collection || collection->principalID() == ownPrincipal || collection->recommendationType() == "LEARNING")
                continue;
            auto listed = collection->collectionEntityIDs();
            // Collections list each other by record ID, not by principal ID, so a record without
            // an ID of its own has no parents.
            if (!ownID || std::find(listed.begin(), listed.end(), platform::Value(*ownID)) == listed.end()) continue;
            parents.push_back(record);
        }
        // A missing time counts as 0 and a missing title as empty text. Titles B, C and A with
        // times 200, 100 and 100 come out as B, A, C. The collection pointers need no null check
        // because records without a collection were skipped above.
        std::stable_sort(parents.begin(), parents.end(), [](const auto& a, const auto& b) {
            auto left = a->guidedLearningMetaData();
            auto right = b->guidedLearningMetaData();
            auto leftTime = left->modifiedTimestamp().value_or(0), rightTime = right->modifiedTimestamp().value_or(0);
            if (leftTime != rightTime) return leftTime > rightTime;
            return left->title().value_or("") < right->title().value_or("");
        });
    });
    return parents;
}

// The same walk as parentCollections, but for an ID given by the caller, which can belong to an
// asset, and in a context of the caller's choice.
std::vector<std::shared_ptr<NUVGuidedLearningUserData>> NUVGuidedLearningMetaData::learnerCollectionsListing(
    const std::shared_ptr<platform::ManagedObjectContext>& context, bool asResource, std::int64_t entityID,
    std::optional<std::int64_t> principalID) {
    using Parent = NUVGuidedLearningUserData;
    std::vector<std::shared_ptr<Parent>> parents;
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!context || !learnerID) return parents;
    context->performAndWait([&] {
        auto records = context->fetch<Parent>(platform::Fetch<Parent>(Parent::learnerIDKey == *learnerID));
        if (!records) return;
        for (const auto& record : *records) {
            auto collection = record->guidedLearningMetaData();
            if (!collection || collection->recommendationType() == "LEARNING") continue;
            // Without a principal ID the filter is off. With one, a collection that has no
            // principal ID is skipped too.
            if (principalID && collection->principalID() != principalID) continue;
            // The flag picks the "ASSET" or the "RECOMMENDATION" entities; "COURSE" entities are
            // searched in neither case.
            auto listed = asResource ? collection->resourceEntityIDs() : collection->collectionEntityIDs();
            if (std::find(listed.begin(), listed.end(), platform::Value(entityID)) == listed.end()) continue;
            parents.push_back(record);
        }
        // The same order as in parentCollections; a change to one has to be made in the other to
        // keep the two listings alike.
        std::stable_sort(parents.begin(), parents.end(), [](const auto& a, const auto& b) {
            auto left = a->guidedLearningMetaData();
            auto right = b->guidedLearningMetaData();
            auto leftTime = left->modifiedTimestamp().value_or(0), rightTime = right->modifiedTimestamp().value_or(0);
            if (leftTime != rightTime) return leftTime > rightTime;
            return left->title().value_or("") < right->title().value_or("");
        });
    });
    return parents;
}

}  // namespace zova
