#include "Zova/discover/data/NUVUserContentState.hpp"

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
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

// A key of the imports' matching: an ID, or an ID with its type text.
struct KeyHash {
    std::size_t operator()(std::int64_t ID) const { return std::hash<std::int64_t>{}(ID); }
    std::size_t operator()(const std::pair<std::int64_t, std::string>& key) const {
        return std::hash<std::int64_t>{}(key.first) * 31 + std::hash<std::string>{}(key.second);
    }
};

template <class Key, class Record>
using RecordsByKey = std::unordered_map<Key, std::shared_ptr<Record>, KeyHash>;

// The first record of each key, for the imports' matching (a scan of the list per item grew with
// its square); each import adds the records it inserts, room for which is made here.
template <class Key, class Record, class KeyOf>
RecordsByKey<Key, Record> firstByKey(const std::vector<std::shared_ptr<Record>>& records, KeyOf keyOf,
                                     std::size_t added = 0) {
    RecordsByKey<Key, Record> byKey;
    byKey.reserve(records.size() + added);
    for (const auto& record : records)
        if (std::optional<Key> key = keyOf(*record)) byKey.try_emplace(*key, record);
    return byKey;
}

// The saved and liked imports: one fetch of the batch's rows, then a match by asset ID and type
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
    using Key = std::pair<std::int64_t, std::string>;
    auto keyOf = [](const Record& record) -> std::optional<Key> {
        auto ID = record.assetID();
        if (!ID) return std::nullopt;
        return Key(*ID, record.assetType().value_or(""));
    };
    // One fetch: by the IDs for a small batch, else all of the learner's rows (preparing an IN list
    // of thousands of IDs costs more than reading the rows); only the keys' rows ever match.
    constexpr std::size_t LargestIDList = 256;
    auto mine = Record::learnerIDKey == *learnerID;
    auto fetched = IDs.size() > LargestIDList ? context->all<Record>(mine)
                                              : context->all<Record>(platform::in(Record::assetIDKey, IDs) && mine);
    if (!fetched) return;
    auto records = firstByKey<Key>(*fetched, keyOf, items.size());
    for (const platform::Value& element : items) {
        const platform::Dictionary* item = element.dictionary();
        if (!item || item->empty()) continue;
        NUVJSONFields fields(*item);
        auto ID = fields.integer(idKey);
        if (!ID) continue;
        Key key(*ID, fields.text(typeKey).value_or(""));
        auto found = records.find(key);
        std::shared_ptr<Record> record = found == records.end() ? nullptr : found->second;
        if (!record) {
            record = context->template insert<Record>();
            if (!record) continue;
            record->setAssetID(*ID);
            record->setLearnerID(*learnerID);
            records.emplace(std::move(key), record);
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

void NUVRecentlyViewed::saveFromJSON(const platform::Array& items, const platform::Dictionary& learningNow,
                                     const NUVContentContext& context, NUVPersistentStore* store,
                                     const NUVContentContext& saveContext, const NUVContentCompletion& completion) {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (learnerID && context) {
        std::vector<std::int64_t> IDs;
        for (const platform::Value& element : items)
            if (const platform::Dictionary* item = element.dictionary())
                if (auto ID = NUVJSONFields(*item).integer("principalAssetID")) IDs.push_back(*ID);
        if (auto fetched = context->all<NUVRecentlyViewed>(platform::in(principalAssetIDKey, IDs) &&
                                                           learnerIDKey == *learnerID && isLearningNowCollectionKey == false)) {
            auto viewed = firstByKey<std::int64_t>(*fetched, [](const NUVRecentlyViewed& record) { return record.principalAssetID(); });
            for (const platform::Value& element : items) {
                const platform::Dictionary* item = element.dictionary();
                if (!item || item->empty()) continue;
                NUVJSONFields fields(*item);
                auto ID = fields.integer("principalAssetID");
                if (!ID) continue;
                auto found = viewed.find(*ID);
                std::shared_ptr<NUVRecentlyViewed> record = found == viewed.end() ? nullptr : found->second;
                if (!record) {
                    record = context->insert<NUVRecentlyViewed>();
                    if (!record) continue;
                    record->setPrincipalAssetID(*ID);
                    record->setLearnerID(*learnerID);
                    record->setIsLearningNowCollection(false);
                    viewed.emplace(*ID, record);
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
            auto collections =
                firstByKey<std::int64_t>(*fetched, [](const NUVRecentlyViewed& record) { return record.principalAssetID(); });
            for (const auto& [key, value] : learningNow) {
                std::int64_t principalID = NUVJSONFields::integerOrDecimalTextOf(platform::Value(key)).value_or(0);
                auto found = collections.find(principalID);
                std::shared_ptr<NUVRecentlyViewed> record = found == collections.end() ? nullptr : found->second;
                if (!record) {
                    record = context->insert<NUVRecentlyViewed>();
                    if (!record) continue;
                    record->setPrincipalAssetID(principalID);
                    record->setLearnerID(*learnerID);
                    record->setIsLearningNowCollection(true);
                    collections.emplace(principalID, record);
                }
                record->setTimestamp(NUVJSONFields::numberOf(value));
            }
        }
    }
    finishContentImport(store, saveContext, completion);
}

}  // namespace zova
