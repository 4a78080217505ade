/*
 * Turns the learner's saved records into list rows and orders and searches them. The build reads
 * the saved records as plain values, gathers their IDs by kind, fetches the content records of
 * each kind and indexes them by ID. Titles are read as values in a separate request, with the
 * metadata records as the fallback. Each row is then matched with its content, rows without a
 * match are dropped, and sorting comes last because it needs the titles. Sorting compares folded
 * titles held by the rows, while the search reads the title from the row's content record again.
 */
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
#include "Zova/session/NUVAppSession.hpp"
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
        // idOf takes a reference, so an empty pointer has to be passed over before it is called.
        if (!record) continue;
        if (auto id = idOf(*record)) into.try_emplace(*id, record);
    }
}

// Null stands for an ID that is not indexed; savedRowsCompleted relies on that to leave a row
// uncompleted.
template <class Record>
std::shared_ptr<Record> savedRowsLookup(const std::unordered_map<std::int64_t, std::shared_ptr<Record>>& index,
                                        std::int64_t id) {
    auto found = index.find(id);
    return found == index.end() ? nullptr : found->second;
}

// None covers both a record without metadata and metadata without a title. Going through the
// metadata can cost a query for each record, which is why the build tries savedRowsReadTitles
// first.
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
    // Missing and empty titles share the empty key, so they come first in ascending title order
    // and last in descending. Folding puts "apple" before "Zebra", which plain code points would
    // not, and composing makes an accented letter equal whether it was stored as one code point or
    // two.
    if (!title || title->empty()) return {};
    return platform::Text::precomposed(platform::Text::lowercased(*title));
}

// The learner's saved records as fetchSavedContents finds them (same rows, same order), only the
// four values a row is made of: the records themselves are not kept, and making 5 000 of them
// was most of the read.
std::optional<std::vector<platform::Dictionary>> savedRowsKeyValues() {
    auto context = DiscoverPersistentService::store().mainObjectContext();
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!context || !learnerID) return std::nullopt;
    std::optional<std::vector<platform::Dictionary>> rows;
    // The block has finished when performAndWait returns, so capturing the locals by reference is
    // sound and rows is filled before it is returned.
    context->performAndWait([&] {
        // These are the four values savedRowsFromValues looks up. One that is absent from the
        // dictionary reads there as 0, or as a collection in the case of the kind.
        rows = context->fetchDictionaries(
            platform::Fetch<NUVSavedContent>(NUVSavedContent::learnerIDKey == *learnerID && NUVSavedContent::isSavedKey == true)
                .properties(NUVSavedContent::assetTypeKey, NUVSavedContent::assetIDKey, NUVSavedContent::principalAssetIDKey,
                            NUVSavedContent::timestampKey));
        // A failed read becomes an empty list, so none is left to mean only that there is no
        // context or no learner.
        if (!rows) rows.emplace();
    });
    return rows;
}

// As fromSavedContent makes a row from the record.
SavedAsset savedRowsFromValues(const platform::Dictionary& values) {
    const std::string* kind = values["assetType"].text();
    // A collection unless the text says otherwise, so a missing kind and an unfamiliar one both
    // end here.
    AssetType type = AssetType::Collection;
    if (kind && *kind == "ASSET") type = AssetType::Resource;
    else if (kind && *kind == "ZOVAPLUS") type = AssetType::ZovaPlus;
    SavedAsset row(type, values["assetID"].integerValue().value_or(0), values["principalAssetID"].integerValue().value_or(0),
                   values["timestamp"].integerValue().value_or(0));
    // The text is kept beside the type because different texts can fall together as Collection and
    // could not be told apart afterwards.
    if (kind) row.recordAssetType = *kind;
    return row;
}

// The title of each record whose title was read as a value, by record.
using SavedRowsTitles = std::unordered_map<const platform::ManagedObject*, std::optional<std::string>>;

// The records' titles through their metadata, one read of values with the records' own request
// (the learner's records of those IDs, in the same order). False, with nothing added, when the
// values do not line up one for one with the records.
template <class Record, class Key, class IDOf>
bool savedRowsReadTitles(const std::shared_ptr<platform::ManagedObjectContext>& context,
                         const std::vector<std::shared_ptr<Record>>& records, const std::vector<std::int64_t>& IDs,
                         const Key& idKey, const std::string& titlePath, IDOf idOf, SavedRowsTitles& into) {
    const std::string IDKey = idKey.keyPath();
    // Nothing to read counts as success, so the caller does not start the metadata fallback for an
    // empty kind.
    if (records.empty()) return true;
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!context || !learnerID) return false;
    // Values and records are paired by position, so this condition has to stay the same as the one
    // the records were fetched with.
    platform::FetchRequest request = platform::Fetch<Record>(Record::learnerIDKey == *learnerID && platform::in(idKey, IDs));
    request.propertiesToFetch = {IDKey, titlePath};
    std::optional<std::vector<platform::Dictionary>> values;
    context->performAndWait([&] { values = context->fetchDictionaries(request); });
    // All pairs are checked before the first title is stored. With records 5, 9 and values 9, 5
    // the sizes agree but the first pair differs, and the caller falls back to the metadata.
    // Without the check a record could get another one's title.
    if (!values || values->size() != records.size()) return false;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (!records[i] || (*values)[i][IDKey].integerValue() != idOf(*records[i])) return false;
    // The map is shared by the asset and the collection read, so room is added to what it already
    // holds.
    into.reserve(into.size() + records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string* title = (*values)[i][titlePath].text();
        // A record without a title is entered too, with none. Its presence tells
        // savedRowsCompleted that the title was read, which spares a pointless trip through the
        // metadata.
        into.emplace(records[i].get(), title ? std::optional<std::string>(*title) : std::nullopt);
    }
    return true;
}

// The row with its content record and title, when the index has its record; the row as it was
// otherwise. A title read already (titles) is taken from there, else through the record.
SavedAsset savedRowsCompleted(const SavedAsset& row, const SavedContentIndex& content, const SavedRowsTitles* titles) {
    std::shared_ptr<platform::ManagedObject> found;
    std::optional<std::string> title;
    // True means the title is settled, even when it is settled as none; false sends the caller to
    // the record. Testing the title itself instead would query the metadata again for every
    // untitled record.
    auto knownTitle = [&](const platform::ManagedObject* record) -> bool {
        if (!titles) return false;
        auto it = titles->find(record);
        if (it == titles->end()) return false;
        title = it->second;
        return true;
    };
    switch (row.assetType) {
        case AssetType::Resource:
            if (auto asset = content.asset(row.assetID)) {
                if (!knownTitle(asset.get())) title = savedRowsAssetTitle(*asset);
                found = asset;
            }
            break;
        case AssetType::Collection:
            if (auto collection = content.collection(row.assetID)) {
                if (!knownTitle(collection.get())) title = savedRowsCollectionTitle(*collection);
                found = collection;
            }
            break;
        case AssetType::ZovaPlus:
            if (auto video = content.shortVideo(row.assetID)) {
                // A short video carries its title itself, so there is no metadata step and the
                // titles map has no entries for this kind.
                title = video->title();
                found = video;
            }
            break;
        // The index holds no records of these kinds, so such a row comes back as it was.
        case AssetType::Course:
        case AssetType::CollectionSection: break;
    }
    // A row fresh from the saved values has no asset, and it still has none when returned here;
    // the build drops rows by that sign.
    if (!found) return row;
    // Constructed anew rather than copied, which gives the completed row its own identifier. The
    // fields outside the constructor are carried over by hand, so a field added to SavedAsset has
    // to be added here as well or it is lost on completion.
    SavedAsset completed(row.assetType, row.assetID, row.principalAssetID, row.savedTimestamp);
    completed.partNumber = row.partNumber;
    completed.recordAssetType = row.recordAssetType;
    completed.asset = std::move(found);
    completed.title = std::move(title);
    return completed;
}

// The rank is the enumerator's value, so renumbering AssetType changes the order of the content
// type sorts.
int savedRowsKindRank(AssetType type) { return static_cast<int>(type); }

bool savedRowsOrdered(AssetType typeA, std::int64_t timeA, std::string_view titleA, AssetType typeB,
                      std::int64_t timeB, std::string_view titleB, SortByType order) {
    // Descending orders swap the two sides instead of negating the ascending result. Two rows
    // saved at time 10 then compare false both ways, as std::stable_sort requires, and keep their
    // incoming order in either direction.
    switch (order) {
        case SortByType::DateSavedAscending: return timeA < timeB;
        case SortByType::DateSavedDescending: return timeB < timeA;
        case SortByType::TitleAscending: return titleA < titleB;
        case SortByType::TitleDescending: return titleB < titleA;
        // Kinds are compared first, and titles only within one kind, in the same direction. Two
        // resources "apple" and "pear" come in that order ascending and as "pear", "apple"
        // descending.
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

// Each kind has its own map, so an asset 5 and a collection 5 do not collide. Collections are
// keyed by guidedLearningID, which is what the assetID of a collection row is looked up against.
// The maps share ownership of the records, so the vectors passed in need not outlive the index.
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

// The same mapping as savedRowsFromValues, which the build uses on plain values. A change to the
// kinds or defaults has to be made in both, or a row would differ by the way it was read.
SavedAsset SavedContentRows::fromSavedContent(const NUVSavedContent& record) {
    auto kind = record.assetType();
    AssetType type = AssetType::Collection;
    if (kind == "ASSET") type = AssetType::Resource;
    else if (kind == "ZOVAPLUS") type = AssetType::ZovaPlus;
    SavedAsset row(type, record.assetID().value_or(0), record.principalAssetID().value_or(0), record.timestamp().value_or(0));
    row.recordAssetType = kind;
    return row;
}

// Without a titles map each asset or collection title is read through its record's metadata.
SavedAsset SavedContentRows::withContent(const SavedAsset& row, const SavedContentIndex& content) {
    return savedRowsCompleted(row, content, nullptr);
}

std::optional<std::vector<SavedAsset>> SavedContentRows::build(SortByType order) {
    auto records = savedRowsKeyValues();
    // The only way to answer none. Later reads that find nothing lead to a shorter or empty list
    // instead.
    if (!records) return std::nullopt;
    std::vector<SavedAsset> rows;
    rows.reserve(records->size());
    // Each kind's content is looked up only by the rows of that kind: its fetch asks for those IDs.
    std::vector<std::int64_t> resourceIDs, collectionRowIDs, shortVideoIDs;
    for (const auto& record : *records) {
        rows.push_back(savedRowsFromValues(record));
        const SavedAsset& row = rows.back();
        // The final branch takes whatever is neither a resource nor a short video, which for rows
        // made above can only be a collection.
        if (row.assetType == AssetType::Resource) resourceIDs.push_back(row.assetID);
        else if (row.assetType == AssetType::ZovaPlus) shortVideoIDs.push_back(row.assetID);
        else collectionRowIDs.push_back(row.assetID);
    }
    auto context = NUVLearnPersistentService::store().mainObjectContext();
    auto assets = NUVLearnPersistentService::fetchAssetsForAssetIDs(resourceIDs);
    auto collections = NUVLearnPersistentService::fetchRecommendationForIDs(collectionRowIDs, context);
    // Each title as its record's metadata gives it, read with the records' own request as values:
    // the metadata records (forty-odd columns each) are not made for one text.
    SavedRowsTitles titles;
    // The titles are keyed by record address. assets and collections live until the build returns,
    // so no address can be freed and reused while the map is consulted.
    const bool assetTitlesRead = savedRowsReadTitles(
        context, assets, resourceIDs, NUVLearnAssetUserData::assetIDKey,
        (NUVLearnAssetUserData::metaDataKey / NUVLearnAssetMetaData::titleKey).keyPath(),
        [](const NUVLearnAssetUserData& r) { return r.assetID(); }, titles);
    // Success is tracked for each kind separately, so a mismatch among the collections does not
    // send the assets to the fallback.
    const bool collectionTitlesRead = savedRowsReadTitles(
        context, collections, collectionRowIDs, NUVGuidedLearningUserData::guidedLearningIDKey,
        (NUVGuidedLearningUserData::guidedLearningMetaDataKey / NUVGuidedLearningMetaData::titleKey).keyPath(),
        [](const NUVGuidedLearningUserData& r) { return r.guidedLearningID(); }, titles);
    // Where the values did not line up with the records (the store changed between the reads),
    // the titles are read through the records' metadata: held here while they are, a query each
    // otherwise (the context keeps records weakly). A record whose metadata has another ID reads
    // its own alone.
    std::vector<std::int64_t> assetIDs, collectionIDs;
    // The IDs come from the records found, not from the saved rows, so no metadata is fetched for
    // saved content that has no record.
    if (!assetTitlesRead)
        for (const auto& asset : assets)
            if (auto id = asset ? asset->assetID() : std::nullopt) assetIDs.push_back(*id);
    if (!collectionTitlesRead)
        for (const auto& collection : collections)
            if (auto id = collection ? collection->guidedLearningID() : std::nullopt) collectionIDs.push_back(*id);
    // Not read again below, yet not idle: these vectors own the metadata records while the rows
    // are completed. They are declared outside the block so that they outlast it.
    std::optional<std::vector<std::shared_ptr<NUVLearnAssetMetaData>>> heldAssetMeta;
    std::optional<std::vector<std::shared_ptr<NUVGuidedLearningMetaData>>> heldCollectionMeta;
    if (context && (!assetIDs.empty() || !collectionIDs.empty()))
        context->performAndWait([&] {
            if (!assetIDs.empty()) heldAssetMeta = context->all<NUVLearnAssetMetaData>(platform::in(NUVLearnAssetMetaData::assetIDKey, assetIDs));
            if (!collectionIDs.empty())
                heldCollectionMeta =
                    context->all<NUVGuidedLearningMetaData>(platform::in(NUVGuidedLearningMetaData::guidedLearningIDKey, collectionIDs));
        });
    // The fetched short videos are a temporary; the index keeps its own share of each record.
    SavedContentIndex content(assets, collections, NUVZovaPlusPersistentService::fetchAssetsWithIDs(shortVideoIDs));
    std::vector<SavedAsset> listed;
    listed.reserve(rows.size());
    for (const auto& row : rows) {
        auto completed = savedRowsCompleted(row, content, &titles);
        // With three saved rows and content for two of them, two are listed. Two saved rows of the
        // same ID share one content record and are both kept.
        if (completed.asset) listed.push_back(std::move(completed));
    }
    sort(listed, order);
    return listed;
}

// Sorts positions rather than rows. The rows stay put while comparisons run, so rows[i] and
// keys[i] keep belonging together. Keys "pear", "apple", "fig" turn positions 0, 1, 2 into 1, 2, 0
// in ascending title order, and the rows are then gathered in that sequence.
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
    // Each position occurs exactly once, so no row is moved from twice.
    for (auto position : positions) sorted.push_back(std::move(rows[position]));
    rows = std::move(sorted);
}

// Folds both titles on every call, so it suits single comparisons; sort prepares the keys once for
// a whole list. The temporary keys last until the call returns, which keeps the views taken of
// them valid.
bool SavedContentRows::isOrderedBefore(const SavedAsset& a, const SavedAsset& b, SortByType order) {
    return savedRowsOrdered(a.assetType, a.savedTimestamp, savedRowsTitleKey(a.title), b.assetType, b.savedTimestamp,
                            savedRowsTitleKey(b.title), order);
}

std::optional<std::string> SavedContentRows::contentTitle(const SavedAsset& row) {
    // None means there is no usable content record, while an empty text means there is a record
    // without a title.
    if (!row.asset) return std::nullopt;
    switch (row.assetType) {
        case AssetType::Resource:
            // The row holds its content as a general managed object, so the cast checks that it
            // really is of the row's kind; a mismatch answers none.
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
    // The words are views into this string, so it has to stay alive and unchanged until the search
    // is done.
    std::string lowered = platform::Text::lowercased(*text);
    std::vector<std::string_view> words;
    std::string_view rest(lowered);
    // Splits at single spaces and passes over empty pieces: "go  lang" gives "go", an empty piece
    // and "lang", of which two are kept.
    while (!rest.empty()) {
        auto space = rest.find(' ');
        auto word = rest.substr(0, space);
        if (!word.empty()) words.push_back(word);
        // Has to come before the next step: npos + 1 wraps to 0, so nothing would be removed and
        // the loop would never end.
        if (space == std::string_view::npos) break;
        rest.remove_prefix(space + 1);
    }
    // An empty text or one of spaces alone matches no row, so a caller wanting the full list for a
    // blank search has to handle that itself.
    if (words.empty()) return false;
    auto title = contentTitle(row);
    if (!title) return false;
    std::string haystack = platform::Text::lowercased(*title);
    // One word is enough, and it may sit inside another: "sales art" matches "Getting Started"
    // through "art".
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view word) { return haystack.find(word) != std::string::npos; });
}

}  // namespace zova
