/*
 * Merges the server's lists of saved, liked and recently viewed content into the signed-in
 * learner's stored records. Saved and liked items share one path: a fetch, a hash table over asset
 * ID and type text, and a walk that finds or inserts a record and hands it to the class's own
 * applyJSON. Recently viewed content takes two passes, one for viewed items and one for
 * collections in progress, each matched by principal ID. All three imports end in the same closing
 * step, which is reached even when nothing was imported.
 */
#include "Zova/discover/data/NUVUserContentState.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

// Separate from the import work, so that an early exit there cannot skip the save or leave a
// caller waiting for the completion.
void finishContentImport(NUVPersistentStore* store, const NUVContentContext& saveContext,
                         const NUVContentCompletion& completion) {
    if (store && saveContext) store->saveContext(saveContext);
    if (completion) completion();
}

template <class Record>
using RecordsByID = std::unordered_map<std::int64_t, std::shared_ptr<Record>>;

// The first record of each ID, for the imports' matching (a scan of the list per item grew with
// its square).
template <class Record, class IDOf>
RecordsByID<Record> firstByID(const std::vector<std::shared_ptr<Record>>& records, IDOf idOf) {
    RecordsByID<Record> byID;
    byID.reserve(records.size());
    // A record without an ID cannot be matched, so it is left out of the map.
    for (const auto& record : records)
        if (std::optional<std::int64_t> ID = idOf(*record)) byID.try_emplace(*ID, record);
    return byID;
}

// The first record of each asset ID and type text, for the saved and liked imports: one flat
// table sized once for the rows read and the items (a node per key made each item an
// allocation). The texts are viewed where they stay put while the import runs: the items' own,
// or copies of the rows'.
template <class Record>
class RecordsByKey {
public:
    // The argument is the upper limit of keys that will be added. The capacity is a power of two,
    // which the index mask needs, and at least twice that limit, so free slots remain and each
    // probe ends. For 100 it doubles from 16 up to 256, because 128 is still below 200.
    explicit RecordsByKey(std::size_t most) {
        std::size_t capacity = 16;
        while (capacity < most * 2) capacity *= 2;
        slots_.resize(capacity);
    }
    // Walks forward from the key's home slot and wraps at the end: with 256 slots, 255 is followed
    // by 0. A free slot proves the key absent, since add would have used it and nothing is
    // removed.
    Record* find(std::int64_t ID, std::string_view type) const {
        for (std::size_t at = home(ID, type);; at = (at + 1) & (slots_.size() - 1)) {
            const Slot& slot = slots_[at];
            if (!slot.record) return nullptr;
            if (slot.ID == ID && slot.type == type) return slot.record;
        }
    }
    // The key's first record stays.
    void add(std::int64_t ID, std::string_view type, Record* record) {
        // Has to probe in the same order as find. The table does not grow, so a caller must stay
        // within the limit given to the constructor.
        for (std::size_t at = home(ID, type);; at = (at + 1) & (slots_.size() - 1)) {
            Slot& slot = slots_[at];
            if (!slot.record) {
                slot = Slot{ID, type, record};
                return;
            }
            if (slot.ID == ID && slot.type == type) return;
        }
    }

private:
    // Owns neither the text nor the record: both must be kept alive elsewhere for as long as the
    // table is used.
    struct Slot {
        std::int64_t ID = 0;
        std::string_view type;
        Record* record = nullptr;  // nullptr: a free slot
    };
    std::size_t home(std::int64_t ID, std::string_view type) const {
        // Both parts of the key enter the hash, so one asset ID under two types usually starts at
        // different slots.
        std::size_t hash = std::hash<std::string_view>{}(type) ^ (static_cast<std::size_t>(ID) * 0x9E3779B97F4A7C15ull);
        // The mask keeps just the low bits, 8 of them for 256 slots, so higher bits are folded
        // down first to have a say in the slot.
        return (hash ^ (hash >> 29)) & (slots_.size() - 1);
    }
    std::vector<Slot> slots_;
};

// The saved and liked imports: one fetch of the batch's rows, then a match by asset ID and type
// text (the principal ID stays out of the key, so a row the server sends with another one is
// updated, not doubled).
template <class Record, class Apply>
void importKeyedContent(const platform::Array& items, const char* idKey, const char* typeKey,
                        const NUVContentContext& context, Apply apply) {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID || !context) return;
    // One fetch: by the IDs for a small batch, else all of the learner's rows (preparing an IN list
    // of thousands of IDs costs more than reading the rows); only the keys' rows ever match.
    constexpr std::size_t LargestIDList = 256;
    auto mine = Record::learnerIDKey == *learnerID;
    std::vector<std::int64_t> IDs;
    // A batch of 256 items is still fetched by ID, while 257 reads all of the learner's rows and
    // leaves this list empty.
    if (items.size() <= LargestIDList)
        for (const platform::Value& element : items)
            if (const platform::Dictionary* item = element.dictionary())
                if (auto ID = NUVJSONFields(*item).integer(idKey)) IDs.push_back(*ID);
    // The fetched list also keeps the rows alive during the import, as the table holds plain
    // pointers to them.
    auto fetched = items.size() > LargestIDList ? context->all<Record>(mine)
                                                : context->all<Record>(platform::in(Record::assetIDKey, IDs) && mine);
    if (!fetched) return;
    // Each row and each item adds at most one key, so the sum is a true upper limit: 10 rows and
    // 20 items give 30, hence 64 slots.
    RecordsByKey<Record> records(fetched->size() + items.size());
    // The rows' types copied once (an absent one counts as empty): an item may change a row's.
    std::vector<std::string> rowTypes;
    // Needed for more than speed: the table keeps views into these strings. If the vector grew, it
    // would move them, and a short string can hold its characters inside itself, which would leave
    // its view dangling.
    rowTypes.reserve(fetched->size());
    for (const auto& record : *fetched)
        if (auto ID = record->assetID()) {
            const std::string& type = rowTypes.emplace_back(record->assetType().value_or(""));
            records.add(*ID, type, record.get());
        }
    for (const platform::Value& element : items) {
        const platform::Dictionary* item = element.dictionary();
        if (!item || item->empty()) continue;
        auto ID = NUVJSONFields(*item).integer(idKey);
        if (!ID) continue;
        // Taken as a pointer into the item and not as a copy, because the table may keep a view of
        // it. A missing or non-text type becomes the empty text and so matches rows whose type is
        // absent.
        const std::string* text = (*item)[typeKey].text();
        const std::string_view type = text ? std::string_view(*text) : std::string_view();
        Record* record = records.find(*ID, type);
        if (!record) {
            auto inserted = context->template insert<Record>();
            if (!inserted) continue;
            // The type is not set here; the apply step writes it from the item.
            inserted->setAssetID(*ID);
            inserted->setLearnerID(*learnerID);
            // The context holds what it inserts until the save.
            record = inserted.get();
            // Indexed at once, so a second item with the same ID and type updates this record
            // instead of inserting another.
            records.add(*ID, type, record);
        }
        apply(*item, *record);
    }
}

std::optional<bool> flagNumber(const NUVJSONFields& fields, std::string_view key) { return fields.numberFlag(key); }

}  // namespace

void NUVSavedContent::applyJSON(const platform::Dictionary& item, NUVSavedContent& record) {
    NUVJSONFields fields(item);
    record.setPrincipalAssetID(fields.number("principalAssetId"));
    // The JSON key must be the one the import matches by, or the next import would not find this
    // record under its type.
    record.setAssetType(fields.text("sourceType"));
    record.setTimestamp(fields.number("timestamp"));
    // Unlike the fields above, which a missing value clears, this flag keeps its stored value when
    // the item has none.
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
    // Both opinions are written even when missing, so an item without them clears what was stored.
    record.setLiked(flagNumber(fields, "like"));
    record.setDisliked(flagNumber(fields, "dislike"));
    if (auto offline = flagNumber(fields, "offline")) record.setOffline(offline);
}

void NUVLikedContent::saveLikedState(const platform::Array& items, const NUVContentContext& context,
                                     NUVPersistentStore* store, const NUVContentContext& saveContext,
                                     const NUVContentCompletion& completion) {
    // The item's "entityId" becomes the asset ID used for matching, while "entityPrincipalId" is
    // just stored.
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
        // The flag keeps the two kinds apart: a viewed item and a collection may share a principal
        // ID and still have a record each. A failed fetch skips this pass alone; the collections
        // below are still tried.
        if (auto fetched = context->all<NUVRecentlyViewed>(platform::in(principalAssetIDKey, IDs) &&
                                                           learnerIDKey == *learnerID && isLearningNowCollectionKey == false)) {
            auto viewed = firstByID(*fetched, [](const NUVRecentlyViewed& record) { return record.principalAssetID(); });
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
                    // Part of the record's key: the next import's fetch filters on this flag and
                    // would miss the record without it.
                    record->setIsLearningNowCollection(false);
                    viewed.emplace(*ID, record);
                }
                record->setAssetID(fields.number("assetID"));
                record->setTimestamp(fields.number("recentlyViewedTimestamp"));
            }
        }
        std::vector<std::int64_t> keys;
        // The dictionary's keys are texts: "42" gives 42, and one that is no decimal number gives
        // 0.
        for (const auto& [key, value] : learningNow)
            keys.push_back(NUVJSONFields::integerOrDecimalTextOf(platform::Value(key)).value_or(0));
        if (auto fetched = context->all<NUVRecentlyViewed>(platform::in(principalAssetIDKey, keys) &&
                                                           learnerIDKey == *learnerID && isLearningNowCollectionKey == true)) {
            auto collections = firstByID(*fetched, [](const NUVRecentlyViewed& record) { return record.principalAssetID(); });
            for (const auto& [key, value] : learningNow) {
                // Must convert exactly as for the fetch above, or a stored record would be missed
                // and inserted again.
                std::int64_t principalID = NUVJSONFields::integerOrDecimalTextOf(platform::Value(key)).value_or(0);
                auto found = collections.find(principalID);
                std::shared_ptr<NUVRecentlyViewed> record = found == collections.end() ? nullptr : found->second;
                if (!record) {
                    record = context->insert<NUVRecentlyViewed>();
                    if (!record) continue;
                    record->setPrincipalAssetID(principalID);
                    record->setLearnerID(*learnerID);
                    record->setIsLearningNowCollection(true);
                    // Several keys can give the same number, such as two non-decimal ones that
                    // both give 0. They share this record, which ends up with the timestamp of the
                    // last one visited.
                    collections.emplace(principalID, record);
                }
                record->setTimestamp(NUVJSONFields::numberOf(value));
            }
        }
    }
    // Stands outside the learner check, so it also runs without a learner or after a failed fetch.
    finishContentImport(store, saveContext, completion);
}

}  // namespace zova
