/*
 * Mirrors a server list of featured items into the signed-in learner's stored records and works
 * out how each should show. An import first fetches the existing records and the learner's state
 * rows for the linked content, indexes all three by ID and then walks the list. Each usable item
 * finds or inserts its record, which copies the JSON fields, drops cached files when the item has
 * changed and looks up its eyebrow title in the session. The import then sets visibility and
 * alternate texts for the linked kinds. The save and the completion come last.
 */
#include "Zova/discover/data/NUVSpotlight.hpp"

#include <algorithm>
#include <unordered_map>

#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/foundation/NUVCommonContent.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVCategory.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVCommonMedia.hpp"
#include "Zova/store/NUVImageFiles.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

void removeFile(const std::optional<std::string>& path) {
    if (!path) return;
    (void)platform::FileManager::defaultManager().removeItem(*path);
}

void dropSpotlightImage(std::int64_t kind, std::int64_t ID) {
    auto path = NUVImageFiles::imagePathForType(kind, ID);
    if (!path) return;
    // The in-memory copy is found by path and dropped once the file removal has succeeded;
    // otherwise it stays as it is.
    if (platform::FileManager::defaultManager().removeItem(*path))
        NUVImageAdditions::invalidateImageAtPath(*path, NUVSpotlight::ImageCache);
}

std::string lowered(const platform::OptionalRef<std::string>& text) {
    std::string out = text.value_or("");
    // The unsigned char parameter matters: std::tolower is undefined for a negative char, which is
    // what bytes above 127 in UTF-8 text are where char is signed.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

std::string loweredText(const NUVJSONFields& fields, std::string_view key) {
    std::string out = fields.text(key).value_or("");
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// Collects the entity IDs of one kind in list order, repeats included, as input for an IN
// predicate. The item's text is lowered but the argument is not, so it must be passed in lower
// case.
std::vector<std::int64_t> entityIDsOfType(const platform::Array& spotlights, std::string_view type) {
    std::vector<std::int64_t> IDs;
    for (const platform::Value& element : spotlights) {
        const platform::Dictionary* item = element.dictionary();
        if (!item) continue;
        NUVJSONFields fields(*item);
        if (loweredText(fields, "entityType") != type) continue;
        if (auto ID = fields.integer("entityId")) IDs.push_back(*ID);
    }
    return IDs;
}

}  // namespace

void NUVSpotlight::updateFromJSON(const platform::Dictionary& spotlight) {
    NUVJSONFields fields(spotlight);
    setPrincipalID(fields.number("principalId"));
    setSpotlightID(fields.number("spotlightId"));
    setPartNumber(fields.text("partNumber"));
    setTitle(fields.text("title"));
    setWorkingTitle(fields.text("workingTitle"));
    setStatus(fields.text("status"));
    setGeoCode(fields.text("geoCode"));
    setEntityType(fields.text("entityType"));
    setEntityID(fields.number("entityId"));
    setUseContentTitle(fields.numberFlag("useContentTitle"));
    setEyebrow(fields.number("eyebrow"));
    setDisplayPosition(fields.number("displayPosition"));
    setPublishedTimestamp(fields.number("publishTimestamp"));

    auto modified = fields.number("modifiedDate");
    // A missing date on either side deletes nothing. With 100 stored and 200 arriving the cached
    // files go; with 100 and 100 they stay. The check has to come before the new date is stored
    // below, or the two would always be equal.
    if (auto stored = modifiedTimestamp(); modified && stored && *stored != *modified) {
        std::int64_t ID = spotlightID().value_or(0);
        dropSpotlightImage(NUVImageTypeSpotlight, ID);
        dropSpotlightImage(NUVImageTypeSpotlightDark, ID);
        // The record still holds the old URL here, and the cached video's path is built from it.
        // That is why the new URL is stored after this block.
        if (auto oldURL = imageURL(); oldURL && NUVCommonContent::isVideoFile(*oldURL))
            removeFile(NUVCommonMedia::videoPathForType(NUVImageTypeSpotlight, ID, *oldURL));
    }
    setImageURL(fields.text("imageURL"));
    setDarkImageURL(fields.text("darkModeImageURL"));
    setModifiedTimestamp(modified);
    setExpirationTimestamp(fields.number("expirationTimestamp"));

    auto code = eyebrow();
    if (!code) return;
    auto details = NUVAppSession::sharedSession().learnerDetails();
    if (!details) return;
    // The first category with the right type and code wins, and null entries are skipped. A match
    // without a title stores an empty text, not an absent one.
    for (const auto& category : details->categories) {
        if (!category || category->categoryType != "SpotlightEyebrow" || category->categoryCode != *code) continue;
        setEyeBrowTitle(category->categoryTitle.value_or(""));
        return;
    }
}

void NUVSpotlight::saveFromJSON(const platform::Array& spotlights, const Context& context, NUVPersistentStore* store,
                                const Context& saveContext, const Completion& completion) {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    // The completion gets nullopt here, while an import that finds no usable item gives an empty
    // list, so a caller can tell the two apart.
    if (!learnerID || !context) {
        if (store && saveContext) store->saveContext(saveContext);
        if (completion) completion(std::nullopt);
        return;
    }
    std::vector<std::int64_t> spotlightIDs;
    for (const platform::Value& element : spotlights)
        if (const platform::Dictionary* item = element.dictionary())
            if (auto ID = NUVJSONFields(*item).integer("spotlightId")) spotlightIDs.push_back(*ID);

    using AssetState = NUVLearnAssetUserData;
    using CollectionState = NUVGuidedLearningUserData;
    // The learner is part of the match: another learner's record with the same spotlight ID must
    // not be picked up and overwritten.
    auto stored = context->all<NUVSpotlight>(platform::in(spotlightIDKey, spotlightIDs) && learnerIDKey == *learnerID)
                      .value_or(Spotlights{});
    // The state rows are reached through their metadata, because an item's "entityId" is compared
    // with the principal ID of the content, not with an ID of the state row.
    auto assets = context
                      ->all<AssetState>(platform::in(AssetState::metaDataKey / NUVLearnAssetMetaData::principalAssetIDKey,
                                                     entityIDsOfType(spotlights, "asset")) &&
                                        AssetState::learnerIDKey == *learnerID)
                      .value_or(std::vector<std::shared_ptr<AssetState>>{});
    auto collections =
        context
            ->all<CollectionState>(platform::in(CollectionState::guidedLearningMetaDataKey / NUVGuidedLearningMetaData::principalIDKey,
                                                entityIDsOfType(spotlights, "recommendation")) &&
                                   CollectionState::learnerIDKey == *learnerID)
            .value_or(std::vector<std::shared_ptr<CollectionState>>{});

    // The first of each ID, as a scan in order finds it (a scan per item grew with the square of
    // the list); the assets and collections likewise by principal ID.
    std::unordered_map<std::int64_t, std::shared_ptr<NUVSpotlight>> storedByID;
    // Rebuilds the map from the stored rows. It runs again inside the loop when an update changes
    // a row's ID, so that the map does not keep a row under an ID it no longer has.
    auto indexStored = [&] {
        storedByID.clear();
        for (const auto& row : stored)
            if (auto ID = row->spotlightID()) storedByID.try_emplace(*ID, row);
    };
    indexStored();
    std::unordered_map<std::int64_t, std::shared_ptr<AssetState>> assetsByID;
    // Rows without metadata or a principal ID are left out, which lets the loop below use a found
    // row's metadata without a null check.
    for (const auto& asset : assets)
        if (auto meta = asset->metaData())
            if (auto ID = meta->principalAssetID()) assetsByID.try_emplace(*ID, asset);
    std::unordered_map<std::int64_t, std::shared_ptr<CollectionState>> collectionsByID;
    for (const auto& collection : collections)
        if (auto meta = collection->guidedLearningMetaData())
            if (auto ID = meta->principalID()) collectionsByID.try_emplace(*ID, collection);

    Spotlights results;
    for (const platform::Value& element : spotlights) {
        const platform::Dictionary* item = element.dictionary();
        if (!item || item->empty()) continue;
        auto ID = NUVJSONFields(*item).integer("spotlightId");
        if (!ID) continue;
        auto match = storedByID.find(*ID);
        std::shared_ptr<NUVSpotlight> row = match == storedByID.end() ? nullptr : match->second;
        if (!row) {
            row = context->insert<NUVSpotlight>();
            if (!row) continue;
            row->setSpotlightID(*ID);
            row->setLearnerID(*learnerID);
            row->setVisible(true);  // kinds the import cannot check can show
            // The map lets a repeated ID in one batch reach this row: for 7 and 7 with nothing
            // stored, the first item inserts and the second updates. The list keeps the row known
            // when the map is rebuilt.
            stored.push_back(row);
            storedByID.emplace(*ID, row);
        }
        row->updateFromJSON(*item);
        // The update reads the ID its own way: one it reads otherwise (or not at all) moves the row.
        if (row->spotlightID() != ID) indexStored();

        // The kind is read from the updated record, so "Asset" and "asset" take the same branch. A
        // kind handled by neither branch leaves the visibility as it was.
        std::string type = lowered(row->entityType());
        auto entityID = row->entityID();
        if (type == "asset") {
            std::shared_ptr<AssetState> found;
            if (entityID)
                if (auto at = assetsByID.find(*entityID); at != assetsByID.end()) found = at->second;
            // An item without an entity ID is hidden too, since nothing can be found for it.
            row->setVisible(bool(found));
            if (found) {
                auto meta = found->metaData();
                row->setCompleted(found->isCompleted());
                row->setAlternateTitle(meta->title());
                row->setAlternateImageURL(meta->assetImageURL());
                row->setAlternateDarkImageURL(meta->darkImageURL());
            }
        } else if (type == "recommendation") {
            std::shared_ptr<CollectionState> found;
            if (entityID)
                if (auto at = collectionsByID.find(*entityID); at != collectionsByID.end()) found = at->second;
            row->setVisible(bool(found));
            if (found) {
                auto meta = found->guidedLearningMetaData();
                row->setCompleted(found->isCompleted());
                row->setAlternateTitle(meta->title());
                row->setAlternateImageURL(meta->portraitImageURL());
                row->setAlternateDarkImageURL(meta->darkImageURL());
            }
        }
        // Hidden records are returned as well, so the receiver has to look at the visible flag. A
        // repeated ID puts the same record in the list twice.
        results.push_back(row);
    }
    // One save after the loop covers the whole batch, and it precedes the completion.
    if (store && saveContext) store->saveContext(saveContext);
    if (completion) completion(results);
}

}  // namespace zova
