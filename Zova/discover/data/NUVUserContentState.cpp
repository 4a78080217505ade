#include "Zova/discover/data/NUVUserContentState.hpp"

#include <string>
#include <vector>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

void finishContentImport(NUVPersistentStore* store, const NUVContentContext& saveContext,
                         const NUVContentCompletion& completion) {
    if (store && saveContext) store->saveContext(saveContext);
    if (completion) completion();
}

// The saved and liked imports: one fetch of the batch's keys, then a match by asset ID and type
// text (the principal ID stays out of the key, so a row the server sends with another one is
// updated, not doubled).
template <class Record, class Apply>
void importKeyedContent(const platform::Array& items, const char* idKey, const char* typeKey,
                        const NUVContentContext& context, Apply apply) {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID || !context) return;
    std::vector<std::int64_t> IDs;
    for (const platform::Value& element : items)
        if (const platform::Dictionary* item = element.dictionary())
            if (auto ID = NUVJSONFields(*item).integer(idKey)) IDs.push_back(*ID);
    auto fetched = context->all<Record>(platform::in(Record::assetIDKey, IDs) && Record::learnerIDKey == *learnerID);
    if (!fetched) return;
    std::vector<std::shared_ptr<Record>> records = std::move(*fetched);
    for (const platform::Value& element : items) {
        const platform::Dictionary* item = element.dictionary();
        if (!item || item->empty()) continue;
        NUVJSONFields fields(*item);
        auto ID = fields.integer(idKey);
        if (!ID) continue;
        std::string type = fields.text(typeKey).value_or("");
        std::shared_ptr<Record> record;
        for (const auto& candidate : records)
            if (candidate->assetID() == *ID && candidate->assetType().value_or("") == type) {
                record = candidate;
                break;
            }
        if (!record) {
            record = context->template insert<Record>();
            if (!record) continue;
            record->setAssetID(*ID);
            record->setLearnerID(*learnerID);
            records.push_back(record);
        }
        apply(*item, *record);
    }
}

std::optional<bool> flagNumber(const NUVJSONFields& fields, std::string_view key) { return fields.numberFlag(key); }

}  // namespace

void NUVSavedContent::applyJSON(const platform::Dictionary& item, NUVSavedContent& record) {
    NUVJSONFields fields(item);
    record.setPrincipalAssetID(fields.number("principalAssetId"));
    record.setAssetType(fields.text("sourceType"));
    record.setTimestamp(fields.number("timestamp"));
    if (auto offline = flagNumber(fields, "offline")) record.setOffline(offline);
    record.setIsSaved(true);
}

void NUVSavedContent::saveFromJSON(const platform::Array& items, const NUVContentContext& context,
                                   NUVPersistentStore* store, const NUVContentContext& saveContext,
                                   const NUVContentCompletion& completion) {
    importKeyedContent<NUVSavedContent>(items, "assetId", "sourceType", context, &NUVSavedContent::applyJSON);
    finishContentImport(store, saveContext, completion);
}

void NUVLikedContent::applyJSON(const platform::Dictionary& item, NUVLikedContent& record) {
    NUVJSONFields fields(item);
    record.setPrincipalAssetID(fields.number("entityPrincipalId"));
    record.setAssetType(fields.text("entityType"));
    record.setTimestamp(fields.number("timestamp"));
    record.setLiked(flagNumber(fields, "like"));
    record.setDisliked(flagNumber(fields, "dislike"));
    if (auto offline = flagNumber(fields, "offline")) record.setOffline(offline);
}

void NUVLikedContent::saveLikedState(const platform::Array& items, const NUVContentContext& context,
                                     NUVPersistentStore* store, const NUVContentContext& saveContext,
                                     const NUVContentCompletion& completion) {
    importKeyedContent<NUVLikedContent>(items, "entityId", "entityType", context, &NUVLikedContent::applyJSON);
    finishContentImport(store, saveContext, completion);
}

bool NUVRecentlyViewed::matchesPrincipalID(const NUVRecentlyViewed& record, const std::string& keyText) {
    auto stored = record.principalAssetID();
    return stored && *stored == NUVJSONFields::integerOrDecimalTextOf(platform::Value(keyText)).value_or(0);
}

void NUVRecentlyViewed::saveFromJSON(const platform::Array& items, const platform::Dictionary& learningNow,
                                     const NUVContentContext& context, NUVPersistentStore* store,
                                     const NUVContentContext& saveContext, const NUVContentCompletion& completion) {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (learnerID && context) {
        using Records = std::vector<std::shared_ptr<NUVRecentlyViewed>>;
        std::vector<std::int64_t> IDs;
        for (const platform::Value& element : items)
            if (const platform::Dictionary* item = element.dictionary())
                if (auto ID = NUVJSONFields(*item).integer("principalAssetID")) IDs.push_back(*ID);
        if (auto fetched = context->all<NUVRecentlyViewed>(platform::in(principalAssetIDKey, IDs) &&
                                                           learnerIDKey == *learnerID && isLearningNowCollectionKey == false)) {
            Records viewed = std::move(*fetched);
            for (const platform::Value& element : items) {
                const platform::Dictionary* item = element.dictionary();
                if (!item || item->empty()) continue;
                NUVJSONFields fields(*item);
                auto ID = fields.integer("principalAssetID");
                if (!ID) continue;
                std::shared_ptr<NUVRecentlyViewed> record;
                for (const auto& candidate : viewed)
                    if (candidate->principalAssetID() == *ID) {
                        record = candidate;
                        break;
                    }
                if (!record) {
                    record = context->insert<NUVRecentlyViewed>();
                    if (!record) continue;
                    record->setPrincipalAssetID(*ID);
                    record->setLearnerID(*learnerID);
                    record->setIsLearningNowCollection(false);
                    viewed.push_back(record);
                }
                record->setAssetID(fields.number("assetID"));
                record->setTimestamp(fields.number("recentlyViewedTimestamp"));
            }
        }
        std::vector<std::int64_t> keys;
        for (const auto& [key, value] : learningNow)
            keys.push_back(NUVJSONFields::integerOrDecimalTextOf(platform::Value(key)).value_or(0));
        if (auto fetched = context->all<NUVRecentlyViewed>(platform::in(principalAssetIDKey, keys) &&
                                                           learnerIDKey == *learnerID && isLearningNowCollectionKey == true)) {
            Records collections = std::move(*fetched);
            for (const auto& [key, value] : learningNow) {
                std::shared_ptr<NUVRecentlyViewed> record;
                for (const auto& candidate : collections)
                    if (matchesPrincipalID(*candidate, key)) {
                        record = candidate;
                        break;
                    }
                if (!record) {
                    record = context->insert<NUVRecentlyViewed>();
                    if (!record) continue;
                    record->setPrincipalAssetID(NUVJSONFields::integerOrDecimalTextOf(platform::Value(key)).value_or(0));
                    record->setLearnerID(*learnerID);
                    record->setIsLearningNowCollection(true);
                    collections.push_back(record);
                }
                record->setTimestamp(NUVJSONFields::numberOf(value));
            }
        }
    }
    finishContentImport(store, saveContext, completion);
}

}  // namespace zova
