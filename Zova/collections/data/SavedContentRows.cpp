#include "Zova/collections/data/SavedContentRows.hpp"

#include <algorithm>
#include <numeric>
#include <string_view>

#include "Platform/foundation/Text.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVUserContentState.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

// The first record of each ID, in fetch order; records without an ID never match.
template <class Record, class IDOf>
void savedRowsIndexFirst(std::unordered_map<std::int64_t, std::shared_ptr<Record>>& into,
                         const std::vector<std::shared_ptr<Record>>& records, IDOf idOf) {
    into.reserve(records.size());
    for (const auto& record : records) {
        if (!record) continue;
        if (auto id = idOf(*record)) into.try_emplace(*id, record);
    }
}

template <class Record>
std::shared_ptr<Record> savedRowsLookup(const std::unordered_map<std::int64_t, std::shared_ptr<Record>>& index,
                                        std::int64_t id) {
    auto found = index.find(id);
    return found == index.end() ? nullptr : found->second;
}

std::optional<std::string> savedRowsAssetTitle(const NUVLearnAssetUserData& record) {
    auto meta = record.metaData();
    if (!meta) return std::nullopt;
    return meta->title();
}

std::optional<std::string> savedRowsCollectionTitle(const NUVGuidedLearningUserData& record) {
    auto meta = record.guidedLearningMetaData();
    if (!meta) return std::nullopt;
    return meta->title();
}

// What two titles are compared by: lower case, canonically composed, plain code point order.
std::string savedRowsTitleKey(const std::optional<std::string>& title) {
    if (!title || title->empty()) return {};
    return platform::Text::precomposed(platform::Text::lowercased(*title));
}

int savedRowsKindRank(AssetType type) { return static_cast<int>(type); }

bool savedRowsOrdered(AssetType typeA, std::int64_t timeA, std::string_view titleA, AssetType typeB,
                      std::int64_t timeB, std::string_view titleB, SortByType order) {
    switch (order) {
        case SortByType::DateSavedAscending: return timeA < timeB;
        case SortByType::DateSavedDescending: return timeB < timeA;
        case SortByType::TitleAscending: return titleA < titleB;
        case SortByType::TitleDescending: return titleB < titleA;
        case SortByType::ContentTypeAscending:
            if (typeA != typeB) return savedRowsKindRank(typeA) < savedRowsKindRank(typeB);
            return titleA < titleB;
        case SortByType::ContentTypeDescending:
            if (typeA != typeB) return savedRowsKindRank(typeA) > savedRowsKindRank(typeB);
            return titleB < titleA;
    }
    return false;
}

}  // namespace

SavedContentIndex::SavedContentIndex(const std::optional<Assets>& assets, const std::optional<Collections>& collections,
                                     const std::optional<ShortVideos>& shortVideos) {
    if (assets) savedRowsIndexFirst(assets_, *assets, [](const NUVLearnAssetUserData& r) { return r.assetID(); });
    if (collections)
        savedRowsIndexFirst(collections_, *collections, [](const NUVGuidedLearningUserData& r) { return r.guidedLearningID(); });
    if (shortVideos) savedRowsIndexFirst(shortVideos_, *shortVideos, [](const NUVZovaPlusAsset& r) { return r.assetID(); });
}

std::shared_ptr<NUVLearnAssetUserData> SavedContentIndex::asset(std::int64_t assetID) const {
    return savedRowsLookup(assets_, assetID);
}
std::shared_ptr<NUVGuidedLearningUserData> SavedContentIndex::collection(std::int64_t guidedLearningID) const {
    return savedRowsLookup(collections_, guidedLearningID);
}
std::shared_ptr<NUVZovaPlusAsset> SavedContentIndex::shortVideo(std::int64_t assetID) const {
    return savedRowsLookup(shortVideos_, assetID);
}

SavedAsset SavedContentRows::fromSavedContent(const NUVSavedContent& record) {
    auto kind = record.assetType();
    AssetType type = AssetType::Collection;
    if (kind == "ASSET") type = AssetType::Resource;
    else if (kind == "ZOVAPLUS") type = AssetType::ZovaPlus;
    SavedAsset row(type, record.assetID().value_or(0), record.principalAssetID().value_or(0), record.timestamp().value_or(0));
    row.recordAssetType = kind;
    return row;
}

SavedAsset SavedContentRows::withContent(const SavedAsset& row, const SavedContentIndex& content) {
    std::shared_ptr<platform::ManagedObject> found;
    std::optional<std::string> title;
    switch (row.assetType) {
        case AssetType::Resource:
            if (auto asset = content.asset(row.assetID)) {
                title = savedRowsAssetTitle(*asset);
                found = asset;
            }
            break;
        case AssetType::Collection:
            if (auto collection = content.collection(row.assetID)) {
                title = savedRowsCollectionTitle(*collection);
                found = collection;
            }
            break;
        case AssetType::ZovaPlus:
            if (auto video = content.shortVideo(row.assetID)) {
                title = video->title();
                found = video;
            }
            break;
        case AssetType::Course:
        case AssetType::CollectionSection: break;
    }
    if (!found) return row;
    SavedAsset completed(row.assetType, row.assetID, row.principalAssetID, row.savedTimestamp);
    completed.partNumber = row.partNumber;
    completed.recordAssetType = row.recordAssetType;
    completed.asset = std::move(found);
    completed.title = std::move(title);
    return completed;
}

std::optional<std::vector<SavedAsset>> SavedContentRows::build(SortByType order) {
    auto records = DiscoverPersistentService::fetchSavedContents();
    if (!records) return std::nullopt;
    std::vector<SavedAsset> rows;
    rows.reserve(records->size());
    // Each kind's content is looked up only by the rows of that kind: its fetch asks for those IDs.
    std::vector<std::int64_t> resourceIDs, collectionRowIDs, shortVideoIDs;
    for (const auto& record : *records) {
        if (!record) continue;
        rows.push_back(fromSavedContent(*record));
        const SavedAsset& row = rows.back();
        if (row.assetType == AssetType::Resource) resourceIDs.push_back(row.assetID);
        else if (row.assetType == AssetType::ZovaPlus) shortVideoIDs.push_back(row.assetID);
        else collectionRowIDs.push_back(row.assetID);
    }
    auto context = NUVLearnPersistentService::store().mainObjectContext();
    auto assets = NUVLearnPersistentService::fetchAssetsForAssetIDs(resourceIDs);
    auto collections = NUVLearnPersistentService::fetchRecommendationForIDs(collectionRowIDs, context);
    // Each title is read through its record's metadata: held here while they are, a query each
    // otherwise (the context keeps records weakly). A record whose metadata has another ID reads
    // its own alone, as before.
    std::vector<std::int64_t> assetIDs, collectionIDs;
    for (const auto& asset : assets)
        if (auto id = asset ? asset->assetID() : std::nullopt) assetIDs.push_back(*id);
    for (const auto& collection : collections)
        if (auto id = collection ? collection->guidedLearningID() : std::nullopt) collectionIDs.push_back(*id);
    std::optional<std::vector<std::shared_ptr<NUVLearnAssetMetaData>>> heldAssetMeta;
    std::optional<std::vector<std::shared_ptr<NUVGuidedLearningMetaData>>> heldCollectionMeta;
    if (context)
        context->performAndWait([&] {
            if (!assetIDs.empty()) heldAssetMeta = context->all<NUVLearnAssetMetaData>(platform::in(NUVLearnAssetMetaData::assetIDKey, assetIDs));
            if (!collectionIDs.empty())
                heldCollectionMeta =
                    context->all<NUVGuidedLearningMetaData>(platform::in(NUVGuidedLearningMetaData::guidedLearningIDKey, collectionIDs));
        });
    SavedContentIndex content(assets, collections, NUVZovaPlusPersistentService::fetchAssetsWithIDs(shortVideoIDs));
    std::vector<SavedAsset> listed;
    listed.reserve(rows.size());
    for (const auto& row : rows) {
        auto completed = withContent(row, content);
        if (completed.asset) listed.push_back(std::move(completed));
    }
    sort(listed, order);
    return listed;
}

void SavedContentRows::sort(std::vector<SavedAsset>& rows, SortByType order) {
    // Each title folded once, not at every comparison.
    std::vector<std::string> keys;
    keys.reserve(rows.size());
    for (const auto& row : rows) keys.push_back(savedRowsTitleKey(row.title));
    std::vector<std::size_t> positions(rows.size());
    std::iota(positions.begin(), positions.end(), std::size_t{0});
    std::stable_sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
        return savedRowsOrdered(rows[a].assetType, rows[a].savedTimestamp, keys[a], rows[b].assetType,
                                rows[b].savedTimestamp, keys[b], order);
    });
    std::vector<SavedAsset> sorted;
    sorted.reserve(rows.size());
    for (auto position : positions) sorted.push_back(std::move(rows[position]));
    rows = std::move(sorted);
}

bool SavedContentRows::isOrderedBefore(const SavedAsset& a, const SavedAsset& b, SortByType order) {
    return savedRowsOrdered(a.assetType, a.savedTimestamp, savedRowsTitleKey(a.title), b.assetType, b.savedTimestamp,
                            savedRowsTitleKey(b.title), order);
}

std::optional<std::string> SavedContentRows::contentTitle(const SavedAsset& row) {
    if (!row.asset) return std::nullopt;
    switch (row.assetType) {
        case AssetType::Resource:
            if (auto asset = std::dynamic_pointer_cast<NUVLearnAssetUserData>(row.asset))
                return savedRowsAssetTitle(*asset).value_or(std::string());
            return std::nullopt;
        case AssetType::Collection:
        case AssetType::Course:
        case AssetType::CollectionSection:
            if (auto collection = std::dynamic_pointer_cast<NUVGuidedLearningUserData>(row.asset))
                return savedRowsCollectionTitle(*collection).value_or(std::string());
            return std::nullopt;
        case AssetType::ZovaPlus:
            if (auto video = std::dynamic_pointer_cast<NUVZovaPlusAsset>(row.asset)) return video->title().value_or(std::string());
            return std::nullopt;
    }
    return std::nullopt;
}

bool SavedContentRows::matchesSearch(const SavedAsset& row, const std::optional<std::string>& text) {
    if (!text) return false;
    std::string lowered = platform::Text::lowercased(*text);
    std::vector<std::string_view> words;
    std::string_view rest(lowered);
    while (!rest.empty()) {
        auto space = rest.find(' ');
        auto word = rest.substr(0, space);
        if (!word.empty()) words.push_back(word);
        if (space == std::string_view::npos) break;
        rest.remove_prefix(space + 1);
    }
    if (words.empty()) return false;
    auto title = contentTitle(row);
    if (!title) return false;
    std::string haystack = platform::Text::lowercased(*title);
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view word) { return haystack.find(word) != std::string::npos; });
}

}  // namespace zova
