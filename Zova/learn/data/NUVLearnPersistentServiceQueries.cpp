// The read side of the learn store: the signed-in learner's assets and collections by ID, part
// number, search token, category, boost topic, upload link or badge, and the placeholder images.
// Lookups run on the main context and wait for it (at once when already on its queue).

#include <algorithm>
#include <map>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

using QService = NUVLearnPersistentService;
using QAsset = NUVLearnAssetMetaData;
using QAssetUser = NUVLearnAssetUserData;
using QCollection = NUVGuidedLearningMetaData;
using QCollectionUser = NUVGuidedLearningUserData;
using QSection = NUVGuidedLearningSection;

// The session is asked afresh on every call, so a change of learner shows in the next lookup.
// Callers pass true where a missing learner is worth an error in the log, and false where it is an
// ordinary case.
std::optional<std::int64_t> queryLearner(bool logMissing) {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID && logMissing) platform::Log::error("learn", "learnerID is nil");
    return learnerID;
}

const QService::Context& queryMain() { return QService::store().mainObjectContext(); }

// Runs the request on the context's queue and waits for it. A failed fetch gives the same empty
// list as one without matches, so callers cannot tell them apart. The context must not be null;
// methods that take one from outside check it or replace it first.
template <class T>
std::vector<std::shared_ptr<T>> fetchOn(const QService::Context& context, platform::Fetch<T> request,
                                        bool withMetaData = false) {
    // The name is a relationship of the learner's asset record, so the flag suits fetches of that
    // type alone. Collection fetches set their own prefetch list on the request instead.
    if (withMetaData) request.relationshipKeyPathsForPrefetching = {"metaData"};
    std::vector<std::shared_ptr<T>> result;
    context->performAndWait([&] {
        if (auto found = context->template fetch<T>(request)) result = std::move(*found);
    });
    return result;
}

// Leaves courses and collections out of the asset lists. The nil test comes first so that an asset
// without a content type still counts as an ordinary one.
platform::Where<QAssetUser> notCourseOrCollection() {
    auto type = QAssetUser::metaDataKey / QAsset::assetContentTypeKey;
    return platform::isNil(type) || !platform::in(type, std::vector<std::string>{"COURSE", "RECOMMENDATION"});
}

// True when the stored list and the IDs have at least one number in common: [3, 8] against {8, 9}
// gives true through 8. A missing value, a value that is not an array and an entry that is not an
// integer count as no match. An empty ID list never matches.
bool sharesID(const std::optional<platform::Value>& list, const std::vector<std::int64_t>& IDs) {
    if (!list || !list->array()) return false;
    for (const auto& entry : *list->array())
        if (auto ID = NUVJSONFields::integerOf(entry); ID && std::find(IDs.begin(), IDs.end(), *ID) != IDs.end()) return true;
    return false;
}

bool holdsBadge(const std::optional<platform::Value>& list, std::int64_t badgeID) { return sharesID(list, {badgeID}); }

// Copies the entries as they are, repeats included; removing repeats is left to the caller. A
// missing value or one that is not an array adds nothing.
void appendBadges(const std::optional<platform::Value>& list, platform::Array& into) {
    if (!list || !list->array()) return;
    for (const auto& entry : *list->array()) into.push_back(entry);
}

// Case and accents count here, unlike in the store query. A text shorter than the prefix does not
// match: "AB" against "AB-" compares unequal. An empty prefix matches whatever text is present, so
// callers must keep empty ones out.
bool beginsExactly(const std::optional<std::string>& text, const std::string& prefix) {
    return text && text->compare(0, prefix.size(), prefix) == 0;
}

// Makes the store query wider than beginsExactly. A record numbered "ab1-x" is fetched for "AB1-"
// but then dropped wherever beginsExactly goes over the result.
const platform::CompareOptions FoldedPrefix = platform::CaseInsensitive | platform::DiacriticInsensitive;

// Any of the conditions (at least one), joined pairwise: a chain of "or"s nests one level per
// condition and SQLite's parser overflows at about forty; halving keeps the nesting logarithmic.
template <class T>
platform::Where<T> anyOfConditions(const std::vector<platform::Where<T>>& conditions, std::size_t from, std::size_t to) {
    // The end of the recursion. An empty range would never reach it, since its second half is the
    // same empty range again; hence callers return early when they have no conditions.
    if (to - from == 1) return conditions[from];
    // With five conditions the ranges are 0 to 2 and 2 to 5, and the second splits again into 2 to
    // 3 and 3 to 5, so the deepest condition sits three levels down instead of four. Forty
    // conditions need six levels.
    const std::size_t middle = from + (to - from) / 2;
    return anyOfConditions(conditions, from, middle) || anyOfConditions(conditions, middle, to);
}
template <class T>
platform::Where<T> anyOfConditions(const std::vector<platform::Where<T>>& conditions) {
    return anyOfConditions(conditions, 0, conditions.size());
}

}  // namespace

// The learn store asks this hook for a learner's program tasks instead of reading them itself. The
// badge methods treat a call without a result as a learner with no tasks.
platform::Hook<std::vector<NUVLearnPersistentService::ProgramTaskBadges>(std::int64_t, const NUVLearnPersistentService::Context&)>&
NUVLearnPersistentService::programTasksHook() {
    // Created on first use and never destroyed, so it stays usable while other static objects are
    // being torn down at exit.
    static auto* hook = new platform::Hook<std::vector<ProgramTaskBadges>(std::int64_t, const Context&)>();
    return *hook;
}

// The same arrangement for course badges; a call without a result adds no badges.
platform::Hook<platform::Array(std::int64_t, const NUVLearnPersistentService::Context&)>&
NUVLearnPersistentService::courseBadgeIDsHook() {
    static auto* hook = new platform::Hook<platform::Array(std::int64_t, const Context&)>();
    return *hook;
}

// ---- Assets ------------------------------------------------------------------------------------

NUVLearnPersistentService::AssetRecord NUVLearnPersistentService::fetchAssetForAssetID(std::int64_t assetID) {
    // No error is logged without a learner; the caller gets null, just as for an unknown ID.
    auto learner = queryLearner(false);
    if (!learner) return nullptr;
    // One ID is tried in both roles, the learner's asset ID and the principal ID in the metadata.
    // If two records match, the first fetched is returned, and the request sets no order.
    auto found = fetchOn(queryMain(), platform::Fetch<QAssetUser>(QAssetUser::learnerIDKey == *learner &&
                                                                  (QAssetUser::assetIDKey == assetID ||
                                                                   QAssetUser::metaDataKey / QAsset::principalAssetIDKey == assetID)));
    return found.empty() ? nullptr : found.front();
}

// Matches asset IDs and not principal IDs. The records come in no set order, and an ID without a
// record is left out, so results must be paired with the request by ID and not by position.
NUVLearnPersistentService::AssetRecords NUVLearnPersistentService::fetchAssetsForAssetIDs(const std::vector<std::int64_t>& assetIDs) {
    auto learner = queryLearner(false);
    if (!learner) return {};
    // No metadata read along: the context keeps records weakly, so what a prefetch read would be
    // gone before a caller asked for it (one that follows them holds them meanwhile).
    return fetchOn(queryMain(),
                   platform::Fetch<QAssetUser>(QAssetUser::learnerIDKey == *learner && platform::in(QAssetUser::assetIDKey, assetIDs)));
}

// The counterpart of fetchAssetsForAssetIDs for principal IDs. The metadata is read along because
// the match, and most likely the caller's pairing, goes through it.
NUVLearnPersistentService::AssetRecords NUVLearnPersistentService::fetchAssetsForPrincipalAssetIDs(
    const std::vector<std::int64_t>& principalIDs) {
    auto learner = queryLearner(false);
    if (!learner) return {};
    return fetchOn(queryMain(),
                   platform::Fetch<QAssetUser>(QAssetUser::learnerIDKey == *learner &&
                                               platform::in(QAssetUser::metaDataKey / QAsset::principalAssetIDKey, principalIDs)),
                   true);
}

NUVLearnPersistentService::AssetRecords NUVLearnPersistentService::fetchAllAssetsForCurrentLearner() {
    auto learner = queryLearner(false);
    if (!learner) return {};
    // A missing flag counts as not suppressed, so an asset is hidden only when the flag is
    // explicitly true.
    auto suppressed = QAssetUser::metaDataKey / QAsset::searchSuppressedKey;
    return fetchOn(queryMain(),
                   platform::Fetch<QAssetUser>(QAssetUser::learnerIDKey == *learner && notCourseOrCollection() &&
                                               (platform::isNil(suppressed) || suppressed == false)),
                   true);
}

// Returns at once and answers later on the main context's queue. The callback gets no value when
// nobody was signed in, and an empty list when nothing matched or the fetch failed. Unlike
// fetchAllAssetsForCurrentLearner, it also lists assets suppressed in search.
void NUVLearnPersistentService::fetchAvailableAssetsForCurrentUser(std::function<void(const std::optional<AssetRecords>&)> callback) {
    // Read at the time of the call and carried into the block, so a sign-in or sign-out in between
    // does not change whose assets are fetched.
    auto learner = queryLearner(true);
    Context main = queryMain();
    main->perform([main, learner, callback = std::move(callback)] {
        if (!callback) return;
        if (!learner) return callback(std::nullopt);
        auto found = main->fetch<QAssetUser>(
            platform::Fetch<QAssetUser>(QAssetUser::learnerIDKey == *learner && notCourseOrCollection()));
        callback(found ? *found : AssetRecords{});
    });
}

// No value means nobody is signed in; an empty list means no asset carries this upload link or the
// fetch failed. Sorted by title.
std::optional<NUVLearnPersistentService::AssetRecords> NUVLearnPersistentService::fetchAssetsWithUploadLinkID(
    std::int64_t uploadLinkID) {
    auto learner = queryLearner(true);
    if (!learner) return std::nullopt;
    return fetchOn(queryMain(), platform::Fetch<QAssetUser>(QAssetUser::learnerIDKey == *learner &&
                                                            QAssetUser::metaDataKey / QAsset::uploadLinkIDKey == uploadLinkID)
                                    .sortedBy((QAssetUser::metaDataKey / QAsset::titleKey).ascending()));
}

// Works in two steps: the store narrows the records to those with some category list, and the loop
// compares the lists in memory, as they are stored as one value. The cost therefore grows with the
// learner's categorised assets, not with the number of matches.
NUVLearnPersistentService::AssetRecords NUVLearnPersistentService::fetchAssetsWithSearchCategoryIDs(
    const std::vector<std::int64_t>& categoryIDs) {
    auto learner = queryLearner(true);
    if (!learner) return {};
    auto found = fetchOn(queryMain(),
                         platform::Fetch<QAssetUser>(QAssetUser::learnerIDKey == *learner &&
                                                     platform::isNotNil(QAssetUser::metaDataKey / QAsset::searchCategoryIDsKey)),
                         true);
    AssetRecords result;
    // A record whose metadata is gone is passed over. An asset that shares several categories with
    // the request is still added once.
    for (const auto& record : found)
        if (auto meta = record->metaData(); meta && sharesID(meta->searchCategoryIDs(), categoryIDs)) result.push_back(record);
    return result;
}

std::optional<NUVLearnPersistentService::AssetRecords> NUVLearnPersistentService::fetchRecentlyViewedAssets() {
    auto learner = queryLearner(true);
    if (!learner) return std::nullopt;
    platform::Where<QAssetUser> where = QAssetUser::learnerIDKey == *learner && QAssetUser::isRecentlyViewedKey == true;
    // In training mode the flag must be explicitly true, so an asset without it is left out, and
    // the list can be shorter than outside that mode.
    if (NUVAppSession::sharedSession().isTrainingMode())
        where = where && QAssetUser::metaDataKey / QAsset::visibleInTrainingModeKey == true;
    // The latest view comes first.
    return fetchOn(queryMain(), platform::Fetch<QAssetUser>(where).sortedBy(QAssetUser::recentlyViewedTimestampKey.descending()));
}

// Finds one asset for each part number, where the stored number continues after a dash: "AB1"
// finds "AB1-EN" but not "AB12-EN". The answer follows the order of the request and skips numbers
// without a match, so it can be shorter than the request and positions need not line up.
std::optional<NUVLearnPersistentService::AssetRecords> NUVLearnPersistentService::getAssetsByPartNumbers(
    const std::vector<std::string>& partNumbers) {
    auto learner = queryLearner(true);
    if (!learner) return std::nullopt;
    // Needed before the conditions are joined, as joining none would not end. The empty list also
    // keeps this case apart from a missing learner.
    if (partNumbers.empty()) return AssetRecords{};
    auto partNumber = QAssetUser::metaDataKey / QAsset::partNumberKey;
    std::vector<platform::Where<QAssetUser>> prefixes;
    prefixes.reserve(partNumbers.size());
    for (const auto& number : partNumbers) prefixes.push_back(platform::beginsWith(partNumber, number + "-", FoldedPrefix));
    auto found = fetchOn(queryMain(),
                         platform::Fetch<QAssetUser>(QAssetUser::learnerIDKey == *learner && anyOfConditions(prefixes)), true);
    AssetRecords result;
    // Puts the fetched records into request order. For {"B2", "A1"} and fetched A1-EN, A1-FR,
    // B2-EN the result is B2-EN, then A1-EN: the break stops at the first hit for a number. A
    // number asked for twice brings its record twice.
    for (const auto& number : partNumbers) {
        for (const auto& record : found) {
            auto meta = record->metaData();
            if (meta && beginsExactly(meta->partNumber(), number + "-")) {
                result.push_back(record);
                break;
            }
        }
    }
    return result;
}

// Turns search tokens into the IDs of the learner's assets whose part number begins with one of
// them. No value means no learner or no usable token; an empty list means nothing was found.
std::optional<std::vector<std::int64_t>> NUVLearnPersistentService::fetchAssetIDsForToken(const std::vector<std::string>& tokens) {
    auto learner = queryLearner(true);
    if (!learner) return std::nullopt;
    std::vector<std::string> usable;
    // An empty token would be a prefix of every part number and bring in the learner's whole list.
    for (const auto& token : tokens)
        if (!token.empty()) usable.push_back(token);
    if (usable.empty()) return std::nullopt;
    auto partNumber = QAsset::partNumberKey;
    std::vector<platform::Where<QAsset>> conditions;
    for (const auto& token : usable) {
        auto condition = platform::beginsWith(partNumber, token, FoldedPrefix);
        // A token that is an asset ID is fetched too, though only part numbers bring IDs in.
        if (auto ID = NUVJSONFields::integerOrDecimalTextOf(platform::Value(token)))
            condition = condition || QAsset::assetIDKey == *ID;
        conditions.push_back(condition);
    }
    // The learner is matched through the asset's user records, since the request runs on the
    // shared metadata. The two properties are the ones the loop below reads by name; a property
    // dropped here would leave its key without a value there.
    auto request = platform::Fetch<QAsset>(
                       anyOfConditions(conditions) && platform::any(QAsset::userDataKey, QAssetUser::learnerIDKey == *learner))
                       .sortedBy(QAsset::partNumberKey.ascending())
                       .properties(QAsset::assetIDKey, QAsset::partNumberKey);
    std::vector<platform::Dictionary> rows;
    const Context& main = queryMain();
    // Fetches plain rows and no records, so fetchOn does not fit. A failed fetch leaves the rows
    // empty.
    main->performAndWait([&] {
        if (auto found = main->fetchDictionaries(request)) rows = std::move(*found);
    });
    std::vector<std::int64_t> result;
    // Groups the IDs by token, in the order given, and by ascending part number within a token. An
    // asset that fits two tokens comes twice: with "A" and "AB", a part number "AB-1" with ID 5
    // gives 5, 5.
    for (const auto& token : usable) {
        for (const auto& row : rows) {
            auto number = NUVJSONFields::textOf(row["partNumber"]);
            auto ID = NUVJSONFields::integerOf(row["assetID"]);
            // The exact comparison drops rows that matched the query through folded case or
            // accents, and rows that came in by asset ID alone.
            if (ID && beginsExactly(number, token)) result.push_back(*ID);
        }
    }
    return result;
}

// Groups the learner's unfinished assets by boost topic, taking those that are in assetIDs and do
// not expire before the week is over. Without a learner the map is empty; otherwise each requested
// topic has an entry, if need be with an empty list.
std::map<std::int64_t, NUVLearnPersistentService::AssetRecords> NUVLearnPersistentService::fetchAssetsWithAssetIDs(
    const std::vector<std::int64_t>& assetIDs, const std::vector<std::int64_t>& topicIDs) {
    std::map<std::int64_t, AssetRecords> byTopic;
    auto learner = queryLearner(true);
    if (!learner) return byTopic;
    // Taken from the shared clock and turned into milliseconds to be compared with the expiration
    // timestamp. An asset that runs out earlier in the current week is left out, one that expires
    // exactly at the week's end is kept.
    std::int64_t endOfWeek = NUVDateAdditions::endOfWeek(platform::Clock::shared().now()).millisecondsSince1970();
    auto found = fetchOn(
        queryMain(),
        platform::Fetch<QAssetUser>(QAssetUser::learnerIDKey == *learner &&
                                    platform::in(QAssetUser::metaDataKey / QAsset::boostTopicIDKey, topicIDs) &&
                                    (QAssetUser::isCompletedKey == false || platform::isNil(QAssetUser::isCompletedKey)) &&
                                    platform::in(QAssetUser::metaDataKey / QAsset::assetIDKey, assetIDs) &&
                                    QAssetUser::metaDataKey / QAsset::expirationTimestampKey >= endOfWeek),
        true);
    // The topic IDs should be distinct: a repeated one reaches the same list again and appends its
    // records a second time.
    for (auto topic : topicIDs) {
        // Indexing creates the entry even when no record follows, so callers find every requested
        // topic.
        auto& list = byTopic[topic];
        for (const auto& record : found)
            if (auto meta = record->metaData(); meta && meta->boostTopicID() == topic) list.push_back(record);
    }
    return byTopic;
}

// Reads the shared metadata and does not ask whose asset it is, so it also answers when nobody is
// signed in. One row is enough, as a single ID is returned.
std::optional<std::int64_t> NUVLearnPersistentService::fetchAssetIDFromPrincipalAssetID(std::int64_t principalAssetID) {
    auto found = fetchOn(queryMain(), platform::Fetch<QAsset>(QAsset::principalAssetIDKey == principalAssetID).limit(1));
    if (found.empty()) return std::nullopt;
    return found.front()->assetID();
}

// Independent of the learner, like the lookup above. The list is handed on as stored; no value
// means that the asset is unknown or that it has no assessments recorded.
std::optional<platform::Value> NUVLearnPersistentService::fetchAssessmentIDsForAssetID(std::int64_t assetID) {
    auto found = fetchOn(queryMain(), platform::Fetch<QAsset>(QAsset::assetIDKey == assetID).limit(1));
    return found.empty() ? std::nullopt : found.front()->assessmentIDs();
}

// ---- Collections -------------------------------------------------------------------------------

NUVLearnPersistentService::CollectionRecord NUVLearnPersistentService::fetchRecommendationForID(std::int64_t ID) {
    // Null stands for no learner as well as for an unknown ID.
    auto learner = queryLearner(false);
    if (!learner) return nullptr;
    // Accepts the collection's own ID or its principal ID, so a caller need not know which of the
    // two it holds. Visibility is not checked.
    auto found = fetchOn(queryMain(),
                         platform::Fetch<QCollectionUser>(
                             QCollectionUser::learnerIDKey == *learner &&
                             (QCollectionUser::guidedLearningIDKey == ID ||
                              QCollectionUser::guidedLearningMetaDataKey / QCollection::principalIDKey == ID)));
    return found.empty() ? nullptr : found.front();
}

// Runs on the context the caller gives, and the records belong to that context and must be used on
// its queue. Matches the collection's own IDs, not principal ones. A null context gives an empty
// list and does not fall back to the main one.
NUVLearnPersistentService::CollectionRecords NUVLearnPersistentService::fetchRecommendationForIDs(
    const std::vector<std::int64_t>& IDs, const Context& context) {
    auto learner = queryLearner(false);
    if (!learner || !context) return {};
    return fetchOn(context, platform::Fetch<QCollectionUser>(QCollectionUser::learnerIDKey == *learner &&
                                                             platform::in(QCollectionUser::guidedLearningIDKey, IDs)));
}

// The principal ID sits on the shared collection, so the match goes through the relationship.
// Results come in no set order and leave out unknown IDs.
NUVLearnPersistentService::CollectionRecords NUVLearnPersistentService::fetchRecommendationForPrincipalIDs(
    const std::vector<std::int64_t>& principalIDs) {
    auto learner = queryLearner(false);
    if (!learner) return {};
    return fetchOn(queryMain(), platform::Fetch<QCollectionUser>(
                                    QCollectionUser::learnerIDKey == *learner &&
                                    platform::in(QCollectionUser::guidedLearningMetaDataKey / QCollection::principalIDKey, principalIDs)));
}

// Narrows fetchRecommendationForPrincipalIDs to collections that are begun but not finished.
NUVLearnPersistentService::CollectionRecords NUVLearnPersistentService::fetchInProgressRecommendationForPrincipalIDs(
    const std::vector<std::int64_t>& principalIDs) {
    auto learner = queryLearner(false);
    if (!learner) return {};
    // Both bounds are strict: progress 0.4 is in, 0.0 and 1.0 are out. A missing completion flag
    // counts as not completed, but a flag set to true excludes the record even when its progress
    // is below 1.0.
    return fetchOn(queryMain(),
                   platform::Fetch<QCollectionUser>(
                       QCollectionUser::learnerIDKey == *learner &&
                       platform::in(QCollectionUser::guidedLearningMetaDataKey / QCollection::principalIDKey, principalIDs) &&
                       (QCollectionUser::isCompletedKey == false || platform::isNil(QCollectionUser::isCompletedKey)) &&
                       QCollectionUser::progressKey > 0.0 && QCollectionUser::progressKey < 1.0));
}

// The collections to show in general lists: visible ones that are neither wrappers nor learning
// paths and are not suppressed in search. Wrappers and learning paths have lookups of their own
// below.
NUVLearnPersistentService::CollectionRecords NUVLearnPersistentService::fetchAllCollectionsForCurrentLearner() {
    auto learner = queryLearner(false);
    if (!learner) return {};
    auto type = QCollectionUser::guidedLearningMetaDataKey / QCollection::recommendationTypeKey;
    auto suppressed = QCollectionUser::guidedLearningMetaDataKey / QCollection::searchSuppressedKey;
    // Missing values are treated differently by field: no type or no suppression flag lets a
    // collection through, while visibility must be explicitly true.
    auto request = platform::Fetch<QCollectionUser>(
        QCollectionUser::learnerIDKey == *learner && QCollectionUser::isVisibleKey == true &&
        (platform::isNil(type) || !platform::in(type, std::vector<std::string>{"WRAPPER", "LEARNING"})) &&
        (platform::isNil(suppressed) || suppressed == false));
    // Set on the request directly because the flag of fetchOn names the relationship of asset
    // records, which is called differently here.
    request.relationshipKeyPathsForPrefetching = {"guidedLearningMetaData"};
    return fetchOn(queryMain(), request);
}

// Takes the text as a plain prefix, ignoring case and accents. No dash is added and no exact
// comparison follows, unlike in getAssetsByPartNumbers, so "AB1" can also find "AB12". With
// several matches the first fetched is returned.
NUVLearnPersistentService::CollectionRecord NUVLearnPersistentService::fetchCollectionWithPartNumber(
    const std::string& partNumber) {
    auto learner = queryLearner(true);
    if (!learner) return nullptr;
    auto found = fetchOn(queryMain(), platform::Fetch<QCollectionUser>(
                                          QCollectionUser::learnerIDKey == *learner && QCollectionUser::isVisibleKey == true &&
                                          platform::beginsWith(QCollectionUser::guidedLearningMetaDataKey / QCollection::partNumberKey,
                                                               partNumber, FoldedPrefix)));
    return found.empty() ? nullptr : found.front();
}

// No value means nobody is signed in. Hidden wrappers are left out.
std::optional<NUVLearnPersistentService::CollectionRecords> NUVLearnPersistentService::fetchWrapperCollections() {
    auto learner = queryLearner(true);
    if (!learner) return std::nullopt;
    return fetchOn(queryMain(), platform::Fetch<QCollectionUser>(
                                    QCollectionUser::learnerIDKey == *learner && QCollectionUser::isVisibleKey == true &&
                                    QCollectionUser::guidedLearningMetaDataKey / QCollection::recommendationTypeKey ==
                                        std::string("WRAPPER")));
}

// Returns principal IDs, not the collections' own IDs. Visibility plays no part, so hidden
// learning paths are listed too.
std::vector<std::int64_t> NUVLearnPersistentService::fetchLearningPathIDs() {
    auto learner = queryLearner(true);
    if (!learner) return {};
    std::vector<std::int64_t> IDs;
    for (const auto& record : fetchOn(queryMain(), platform::Fetch<QCollectionUser>(
                                                       QCollectionUser::learnerIDKey == *learner &&
                                                       QCollectionUser::guidedLearningMetaDataKey / QCollection::recommendationTypeKey ==
                                                           std::string("LEARNING"))))
        if (auto collection = record->guidedLearningMetaData(); collection && collection->principalID())
            IDs.push_back(*collection->principalID());
    return IDs;
}

// The learner's first learning path by its order value. It runs on the caller's context, to which
// the returned record is bound; a null context gives null.
NUVLearnPersistentService::CollectionRecord NUVLearnPersistentService::fetchLearningPath(const Context& context) {
    auto learner = queryLearner(true);
    if (!learner || !context) return nullptr;
    auto found = fetchOn(context, platform::Fetch<QCollectionUser>(
                                      QCollectionUser::learnerIDKey == *learner &&
                                      QCollectionUser::guidedLearningMetaDataKey / QCollection::recommendationTypeKey ==
                                          std::string("LEARNING"))
                                      .sortedBy((QCollectionUser::guidedLearningMetaDataKey / QCollection::learningPathOrderKey).ascending()));
    return found.empty() ? nullptr : found.front();
}

// The recommended collections still to be completed, in display order. A missing completion flag
// counts as open, as elsewhere in these queries.
std::optional<NUVLearnPersistentService::CollectionRecords> NUVLearnPersistentService::fetchRecommendedCollections() {
    auto learner = queryLearner(true);
    if (!learner) return std::nullopt;
    return fetchOn(queryMain(),
                   platform::Fetch<QCollectionUser>(QCollectionUser::learnerIDKey == *learner &&
                                                    QCollectionUser::isRecommendedKey == true &&
                                                    (QCollectionUser::isCompletedKey == false ||
                                                     platform::isNil(QCollectionUser::isCompletedKey)))
                       .sortedBy(QCollectionUser::recommendedDisplayPositionKey.ascending()));
}

// The collection side of fetchAssetsWithSearchCategoryIDs, with the same two steps: the store
// finds collections that have a category list, and sharesID compares the lists in memory.
NUVLearnPersistentService::CollectionRecords NUVLearnPersistentService::fetchCollectionsWithSearchCategoryIDs(
    const std::vector<std::int64_t>& categoryIDs) {
    auto learner = queryLearner(true);
    if (!learner) return {};
    auto found = fetchOn(queryMain(), platform::Fetch<QCollectionUser>(
                                          QCollectionUser::learnerIDKey == *learner &&
                                          platform::isNotNil(QCollectionUser::guidedLearningMetaDataKey /
                                                             QCollection::searchCategoryIDsKey)));
    CollectionRecords result;
    for (const auto& record : found)
        if (auto collection = record->guidedLearningMetaData();
            collection && sharesID(collection->searchCategoryIDs(), categoryIDs))
            result.push_back(record);
    return result;
}

// Everything but learning paths, latest change first, with the title deciding between equal
// timestamps. A caller that already shows one collection passes its principal ID to have it left
// out.
NUVLearnPersistentService::CollectionRecords NUVLearnPersistentService::fetchCollectionsNewestFirst(
    std::optional<std::int64_t> exceptPrincipalID, const Context& context) {
    auto learner = queryLearner(false);
    if (!learner) return {};
    auto where = QCollectionUser::learnerIDKey == *learner &&
                 QCollectionUser::guidedLearningMetaDataKey / QCollection::recommendationTypeKey != std::string("LEARNING");
    // Added only when an ID is given; without one the condition stays as it is and nothing is
    // excluded.
    if (exceptPrincipalID)
        where = where && QCollectionUser::guidedLearningMetaDataKey / QCollection::principalIDKey != *exceptPrincipalID;
    auto request = platform::Fetch<QCollectionUser>(where).sortedBy(
        (QCollectionUser::guidedLearningMetaDataKey / QCollection::modifiedTimestampKey).descending(),
        (QCollectionUser::guidedLearningMetaDataKey / QCollection::titleKey).ascending());
    request.relationshipKeyPathsForPrefetching = {"guidedLearningMetaData"};
    // A null context means the main one here, while fetchRecommendationForIDs and
    // fetchLearningPath answer a null context with nothing.
    return fetchOn(context ? context : queryMain(), request);
}

// ---- Badges ------------------------------------------------------------------------------------

platform::Array NUVLearnPersistentService::badgeIDsForActiveTasks(const Context& context) {
    // Collects the badges of tasks that have not expired, for the whole store and not for one
    // learner. Entries are kept as stored, repeats included.
    platform::Array badges;
    if (!context) return badges;
    std::int64_t now = NUVDateAdditions::currentTimeInMilliseconds();
    // Fetches directly and does not switch to the context's queue, so the caller must already be
    // on it. A task that expires exactly now no longer counts.
    if (auto found = context->fetch<QCollection>(platform::Fetch<QCollection>(
            QCollection::recommendationTypeKey == std::string("TASK") && QCollection::expirationTimestampKey > now)))
        for (const auto& task : *found) appendBadges(task->badgeIDs(), badges);
    return badges;
}

// Gathers the badges a learner can meet from five sources: assets, collections, their sections,
// courses and program tasks. The sources may overlap, so repeats are removed at the end. No
// learner or no context gives an empty list.
platform::Array NUVLearnPersistentService::getApplicableBadgeIDListForUserUsingContext(const Context& context) {
    platform::Array collected;
    auto learner = queryLearner(false);
    if (!learner || !context) return collected;
    // The whole collection runs in one block, since reading a collection's sections touches the
    // context as much as a fetch does. The hooks are called inside it too, so whatever answers
    // them runs on this context's queue.
    context->performAndWait([&] {
        // One property is all that is needed, so rows are fetched and no asset records are built.
        if (auto assets = context->fetchDictionaries(
                platform::Fetch<QAsset>(platform::any(QAsset::userDataKey, QAssetUser::learnerIDKey == *learner))
                    .properties(QAsset::badgeIDsKey)))
            for (const auto& row : *assets)
                if (const platform::Value* list = row.find("badgeIDs")) appendBadges(*list, collected);
        if (auto collections = context->fetch<QCollection>(platform::Fetch<QCollection>(
                platform::any(QCollection::guidedLearningUserDataKey, QCollectionUser::learnerIDKey == *learner)))) {
            for (const auto& collection : *collections) {
                appendBadges(collection->badgeIDs(), collected);
                // Sections carry badges of their own, which need not appear on the collection.
                for (const auto& section : collection->guidedLearningSections().objects())
                    appendBadges(section->badgeIDs(), collected);
            }
        }
        if (auto courses = courseBadgeIDsHook()(*learner, context)) appendBadges(platform::Value(*courses), collected);
        std::int64_t now = NUVDateAdditions::currentTimeInMilliseconds();
        // The fallback makes a hook without a result an empty list. value_or returns by value, so
        // the list lives for the whole loop although the hook's result is a temporary.
        for (const auto& task : programTasksHook()(*learner, context).value_or(std::vector<ProgramTaskBadges>{})) {
            // A completed task counts whatever its dates. Otherwise now must lie strictly between
            // start and end: with now 1000, a task from 500 to 2000 counts, while one without a
            // start or without an end does not, as a missing end is read as 0.
            bool active = task.completed || (task.endDate.value_or(0) > now && task.startDate && *task.startDate < now);
            // The entity check applies to completed tasks as well.
            if (active && task.hasEntities) appendBadges(platform::Value(task.badgeIDs), collected);
        }
    });
    // Keeps the first occurrence of a badge and so the order of the sources. The search is linear
    // for each entry, which suits short lists. Entries are compared as stored values, before
    // learnBadgeIDs turns them into integers.
    platform::Array distinct;
    for (const auto& badge : collected)
        if (std::find(distinct.begin(), distinct.end(), badge) == distinct.end()) distinct.push_back(badge);
    return distinct;
}

// Finds what carries a given badge. The list mixes asset records, collection records and sections,
// so a caller has to tell the types apart. The objects belong to the main context.
std::vector<std::shared_ptr<platform::ManagedObject>> NUVLearnPersistentService::getApplicableAssetsWithBadgeID(
    std::int64_t badgeID) {
    std::vector<std::shared_ptr<platform::ManagedObject>> result;
    auto learner = queryLearner(false);
    if (!learner) return result;
    const Context& main = queryMain();
    main->performAndWait([&] {
        // Assets come first, sorted by title. The badge list is stored as one value, so the store
        // can only narrow by learner and the badge is looked for in memory.
        if (auto assets = main->fetch<QAssetUser>(platform::Fetch<QAssetUser>(QAssetUser::learnerIDKey == *learner)
                                                      .sortedBy((QAssetUser::metaDataKey / QAsset::titleKey).ascending())))
            for (const auto& record : *assets)
                if (auto meta = record->metaData(); meta && holdsBadge(meta->badgeIDs(), badgeID)) result.push_back(record);
        if (auto collections = main->fetch<QCollectionUser>(
                platform::Fetch<QCollectionUser>(QCollectionUser::learnerIDKey == *learner)
                    .sortedBy((QCollectionUser::guidedLearningMetaDataKey / QCollection::titleKey).ascending()))) {
            for (const auto& record : *collections) {
                auto collection = record->guidedLearningMetaData();
                if (!collection) continue;
                // The collection and its sections are tested separately: a section is listed even
                // when its collection lacks the badge, and it follows the collection when both
                // have it.
                if (holdsBadge(collection->badgeIDs(), badgeID)) result.push_back(record);
                for (const auto& section : collection->guidedLearningSections().objects())
                    if (holdsBadge(section->badgeIDs(), badgeID)) result.push_back(section);
            }
        }
        // Unlike in the badge list above, neither dates nor entities are checked, so a task that
        // is over still leads to its section.
        for (const auto& task : programTasksHook()(*learner, main).value_or(std::vector<ProgramTaskBadges>{})) {
            // A task is represented by its section, so one without a section ID cannot be listed.
            if (!task.sectionID || !holdsBadge(platform::Value(task.badgeIDs), badgeID)) continue;
            // Nothing removes repeats: a section already found through its collection is added
            // again when a task points to it.
            if (auto sections = main->fetch<QSection>(platform::Fetch<QSection>(QSection::sectionIDKey == *task.sectionID)))
                for (const auto& section : *sections) result.push_back(section);
        }
    });
    return result;
}

// The integer form of the two badge lists above. ActiveTasks selects the store-wide task badges;
// any other question selects the learner's own list. The context is passed on as it is, so the
// queue rule of badgeIDsForActiveTasks holds for callers here too.
std::vector<std::int64_t> NUVLearnPersistentService::learnBadgeIDs(NUVLearnBadgeIDs::Question question,
                                                                   const Context& context) {
    platform::Array badges = question == NUVLearnBadgeIDs::Question::ActiveTasks
                                 ? badgeIDsForActiveTasks(context)
                                 : getApplicableBadgeIDListForUserUsingContext(context);
    std::vector<std::int64_t> IDs;
    // Numbers and decimal text are both accepted, so [12, "7"] gives 12 and 7. An entry that is
    // neither is left out, and the result can be shorter than the list.
    for (const auto& badge : badges)
        if (auto ID = NUVJSONFields::integerOrDecimalTextOf(badge)) IDs.push_back(*ID);
    return IDs;
}

// ---- Placeholder images ------------------------------------------------------------------------

std::shared_ptr<const platform::Image> NUVLearnPersistentService::learnAssetDetailModalPlaceholder() {
    // Shares its picture with one of the two big placeholders below, so replacing that image
    // changes both places.
    return NUVImageAdditions::bundledImageNamed("learnAssetDetailBigPlaceholder");
}
std::shared_ptr<const platform::Image> NUVLearnPersistentService::learnAssetDetailBigPlaceholder() {
    // The two names differ in more than the word "Landscape": one has "Detail" and "placeholder",
    // the other "Details" and "PlaceHolder". They are looked up as text, so a spelling changed
    // here must also change in the bundled image's name.
    return NUVImageAdditions::bundledImageNamed(NUVDeviceAdditions::isPalmet() ? "learnAssetDetailBigPlaceholder"
                                                           : "learnAssetDetailsBigLandscapePlaceHolder");
}
std::shared_ptr<const platform::Image> NUVLearnPersistentService::learnAssetDetailMediumPlaceholder() {
    return NUVImageAdditions::bundledImageNamed("learnAssetDetailMediumPlaceholder");
}
std::shared_ptr<const platform::Image> NUVLearnPersistentService::learnAssetDetailSmallPlaceholder() {
    return NUVImageAdditions::bundledImageNamed("learnAssetDetailSmallPlaceholder");
}
std::shared_ptr<const platform::Image> NUVLearnPersistentService::learnAssetCategoryPlaceholder() {
    return NUVImageAdditions::bundledImageNamed("learnAssetCategoryPlaceholder");
}
std::shared_ptr<const platform::Image> NUVLearnPersistentService::learnAssetFeaturedPlaceholder() {
    return NUVImageAdditions::bundledImageNamed("learnAssetFeaturedPlaceholder");
}

}  // namespace zova
