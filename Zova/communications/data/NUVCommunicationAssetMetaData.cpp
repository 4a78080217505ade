/*
 * Brings the server's list of communications into the store and describes them to the device's
 * search. For each item the import finds or inserts the shared record, deletes it when expired or
 * copies the fields, then passes the same item on to the learner's state, whose success callback
 * links the two and recounts the downloads. This happens in one block on the context's queue,
 * while errors and the changed flag gather in locals for the completion. The processed items then
 * replace the search entries, and one attribute builder serves both those entries and the user
 * activity.
 */
#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"

#include <set>

#include "Platform/runtime/Clock.hpp"
#include "Platform/services/SearchableIndex.hpp"
#include "Platform/services/UserActivity.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/communications/data/CommunicationRules.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/foundation/NUVCommonContent.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

namespace {

using MetaData = NUVCommunicationAssetMetaData;
using UserData = NUVCommunicationAssetUserData;

// An absent key gives nothing instead of false, so a record can tell "not sent" from "sent as
// false".
std::optional<bool> flagIfPresent(const NUVJSONFields& in, std::string_view key) {
    const platform::Value* value = in.value(key);
    if (!value) return std::nullopt;
    return NUVJSONFields::flagOf(*value);
}

// A list kept as sent; nothing for a missing key or a null.
std::optional<platform::Value> listIfPresent(const NUVJSONFields& in, std::string_view key) {
    const platform::Value* value = in.value(key);
    if (!value) return std::nullopt;
    return *value;
}

// Runs even when the item's modification time has not moved. An item without
// "visibleInTrainingMode" therefore clears the stored flag rather than keeping it.
void copyAlways(const NUVJSONFields& in, MetaData& record) {
    record.setTitle(in.text("title"));
    record.setSearchTags(in.text("searchTags"));
    record.setVisibleInTrainingMode(flagIfPresent(in, "visibleInTrainingMode"));
    record.setPartNumber(in.text("partNumber"));
}

// Runs for a new record or a required modification. It also stores modifiedTimestamp, the value
// the next import compares with to decide whether this copy is due again.
void copyFull(const NUVJSONFields& in, MetaData& record) {
    record.setPrincipalAssetID(in.integer("principalAssetID"));
    record.setExpirationTimestamp(in.integer("expirationTimestamp"));
    record.setDesc(in.text("description"));
    record.setExperiencePoints(in.integer("experiencePoints"));
    record.setPublishedTimestamp(in.integer("publishedTimestamp"));
    record.setModifiedTimestamp(in.integer("modifiedTimestamp"));
    record.setAssetSize(in.integer("assetSize"));
    record.setHasAssessments(flagIfPresent(in, "hasAssessments"));
    record.setLocaleCode(in.text("localeCode"));
    // Unlike hasAssessments above, a list missing from the item leaves the stored one in place.
    if (auto relation = listIfPresent(in, "assetRelation")) record.setAssetRelation(std::move(relation));
}

}  // namespace

// Builds the path without looking for the page; the import tests for the file itself.
std::optional<std::string> NUVCommunicationAssetMetaData::communicationAssetIndexHTMLPath(std::int64_t communicationID) {
    auto folder = NUVPersistentService::communicationAssetFolderPath(communicationID);
    if (!folder) return std::nullopt;
    return *folder + "/Package/" + IndexFileName;
}

std::string NUVCommunicationAssetMetaData::deepLink(const std::string& partNumber) {
    return std::string(DeepLinkScheme) + "://" + DeepLinkHost + "/" + partNumber;
}

platform::SearchableItemAttributeSet NUVCommunicationAssetMetaData::attributeSet(
    const std::optional<std::string>& title, const std::optional<std::string>& description,
    const std::optional<std::string>& keywords, std::optional<std::int64_t> timeStamp) {
    platform::SearchableItemAttributeSet attributes;
    attributes.contentType = platform::SearchableItemAttributeSet::DataContentType;
    attributes.title = title;
    attributes.contentDescription = description;
    // Splits without trimming and keeps empty pieces: "a, b," gives "a", " b" and "". After the
    // last comma start equals the length, which substr accepts. An empty text gives one empty
    // keyword, while no text gives none.
    if (keywords) {
        std::size_t start = 0;
        while (true) {
            std::size_t comma = keywords->find(',', start);
            attributes.keywords.push_back(keywords->substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    if (timeStamp) attributes.contentCreationDate = platform::Date::fromMilliseconds(*timeStamp);
    return attributes;
}

platform::SearchableItem NUVCommunicationAssetMetaData::searchableItem(const std::optional<std::string>& title,
                                                                       const std::optional<std::string>& description,
                                                                       const std::optional<std::string>& keywords,
                                                                       std::optional<std::int64_t> timeStamp,
                                                                       const std::optional<std::string>& partNumber) {
    return platform::SearchableItem{deepLink(partNumber.value_or("")), SearchDomainIdentifier,
                                    attributeSet(title, description, keywords, timeStamp)};
}

void NUVCommunicationAssetMetaData::updateCommunicationsInSearchIndex(const platform::Array& communications) {
    std::vector<platform::SearchableItem> items;
    for (const platform::Value& communication : communications) {
        const platform::Dictionary* dictionary = communication.dictionary();
        if (!dictionary) continue;
        NUVJSONFields in(*dictionary);
        items.push_back(searchableItem(in.text("title"), in.text("description"), in.text("searchTags"),
                                       in.integer("publishedTimestamp"), in.text("partNumber")));
    }
    // Deletion reports through a callback that may run after this function has returned, so the
    // callback owns the items and holds its own pointer to the index.
    auto index = platform::SearchableIndex::defaultSearchableIndex();
    if (!index) return;
    // Indexed once the old entries are gone, whatever the deletion reported.
    index->deleteSearchableItemsWithDomainIdentifiers(
        {SearchDomainIdentifier}, [index, items = std::move(items)](const std::optional<platform::Error>&) mutable {
            // With no items the deletion stands alone and the domain ends up empty.
            if (!items.empty()) index->indexSearchableItems(std::move(items), nullptr);
        });
}

std::shared_ptr<platform::UserActivity> NUVCommunicationAssetMetaData::updateUserActivity(
    const NUVCommunicationAssetMetaData& record, std::shared_ptr<platform::UserActivity> activity) {
    auto attributes = attributeSet(record.title(), record.desc(), record.searchTags(), record.publishedTimestamp());
    if (!activity) activity = std::make_shared<platform::UserActivity>(UserActivityType);
    activity->title = attributes.title;
    // A set here, so repeated keywords collapse; the attribute set keeps the list as it was split.
    activity->keywords = std::set<std::string>(attributes.keywords.begin(), attributes.keywords.end());
    // Moved after the title and keywords have been copied out of it; moving it earlier would leave
    // those two reading a moved-from value.
    activity->contentAttributeSet = std::move(attributes);
    activity->eligibleForSearch = true;
    activity->eligibleForPublicIndexing = true;
    activity->eligibleForHandoff = false;
    // The same link that identifies the search entry of this part number, so both lead to one
    // communication.
    activity->userInfo = platform::Dictionary{{"id", deepLink(record.partNumber().value_or(""))}};
    return activity;
}

// A failing item adds its error and the loop goes on, so the completion can receive errors
// together with changed set to true. A null context skips the block but still reaches the
// completion, with changed false and no errors.
void NUVCommunicationAssetMetaData::createCommunicationAssets(const platform::Array& items, const Context& context,
                                                              const ImportCompletion& completion) {
    std::vector<platform::Error> errors;
    bool changed = false;
    platform::Array processed;
    if (context) context->performAndWait([&] {
        for (const platform::Value& element : items) {
            // Asked again for each item, so a sign-out during the import ends it there; what
            // earlier items changed stays in the context.
            if (!NUVAppSession::sharedSession().learnerID()) break;
            const platform::Dictionary* item = element.dictionary();
            if (!item) continue;
            NUVJSONFields in(*item);
            auto ID = in.integer("assetID");
            if (!ID) continue;
            platform::Error error;
            auto found = context->fetch<MetaData>(platform::Fetch<MetaData>(MetaData::assetIDKey == *ID), &error);
            auto indexPage = communicationAssetIndexHTMLPath(*ID);
            if (!found) {
                errors.push_back(error);
                continue;
            }
            // With several records for one ID there is no telling which to update, so none is
            // touched and the item is skipped.
            if (found->size() > 1) {
                errors.push_back(NUVErrorAdditions::errorWithCode(
                    9000, "There can exactly be 0 or 1 communication meta data for an asset ID (" + std::to_string(*ID) + ")"));
                continue;
            }
            std::shared_ptr<MetaData> record = found->empty() ? nullptr : found->front();
            bool needsPackage = false;
            bool fullCopy = false;
            if (record) {
                if (NUVCommonContent::isExpired(in.integer("expirationTimestamp"))) {
                    // Read before the record is deleted, because the package removal after it
                    // still needs the path.
                    std::optional<std::string> packagePath = record->assetPackagePath();
                    context->deleteObject(record);
                    NUVCommunicationPersistentService::deleteAssetAtPath(
                        *ID, packagePath, [&](const std::optional<platform::Error>& failed) {
                            if (failed) errors.push_back(*failed);
                        });
                    // An expired item never reaches processed, so a rebuilt search index no longer
                    // lists it, and the learner's state is not updated from it.
                    changed = true;
                    continue;
                }
                // A stored record without a modification time is compared as 0.
                bool modified = NUVCommonContent::isModificationRequired(record->modifiedTimestamp().value_or(0),
                                                                          in.integer("modifiedTimestamp"));
                if (modified) changed = true;
                // A modified item makes the package on disk outdated. The state below is then
                // marked as not downloaded, even though the old index page still exists.
                needsPackage = fullCopy = modified;
            } else {
                record = context->insert<MetaData>(&error);
                if (!record) {
                    errors.push_back(error);
                    continue;
                }
                record->setAssetID(*ID);
                // A starting value; the recount in the state callback replaces it once the state
                // carries its downloaded flag.
                record->setReferenceCount(0);
                changed = true;
                fullCopy = true;
                // The page of a new record may already be on disk. When its path is known and no
                // update is required, that package is adopted and its path set here, without a new
                // download.
                needsPackage = !indexPage || NUVCommonContent::isItemUpdateRequired(
                                                 in.integer("modifiedTimestamp").value_or(0), *indexPage);
                if (!needsPackage) record->setAssetPackagePath(NUVPersistentService::relativeCommunicationAssetPackageFolderPath(*ID));
            }
            copyAlways(in, *record);
            if (fullCopy) copyFull(in, *record);
            if (auto assessments = listIfPresent(in, "assessmentIDs")) record->setAssessmentIDs(std::move(assessments));
            // Failed or expired items have left the loop by now. A failure of the state update
            // below does not take the item out again, so it is still indexed.
            processed.push_back(element);

            // In place, so the state is saved with the record and its errors reach this import.
            bool downloaded = indexPage && platform::FileManager::defaultManager().fileExists(*indexPage) && !needsPackage;
            // Both callbacks capture the loop's locals by reference, which holds because this call
            // invokes them before it returns. The queued variant would run them after those locals
            // are gone.
            UserData::updateCommunicationUserDataInPlace(
                *item, context,
                [&](const UserData::Record& state, bool) {
                    // Also a state made before the record (the sign-in sweep deletes records, not
                    // states): linked again, so it completes and counts.
                    if (state->metaData() != record) record->userData().add(state);
                    // Set before the recount, which counts states by this flag. If this learner's
                    // state is the one downloaded, the count becomes 1 and the package path is
                    // set; in the reverse order the old flag would be counted.
                    state->setIsDownloaded(downloaded);
                    communicationrules::recountDownloads(*context, *ID, *record);
                },
                [&](const platform::Error& failed) { errors.push_back(failed); });
        }
    });
    // Skipped when nothing was processed, so an empty list or a missing learner leaves the
    // existing search entries standing instead of wiping them.
    if (!processed.empty()) updateCommunicationsInSearchIndex(processed);
    if (completion) completion(changed, errors);
}

}  // namespace zova
