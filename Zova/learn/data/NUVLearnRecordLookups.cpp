// What screens ask of a learner's collection or asset record: its Trackline attributes, the
// primary collection it belongs to and the badges it names. Read on the main context.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/store/FetchRequest.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"

namespace zova {

namespace {

using LookupBadges = std::vector<std::shared_ptr<NUVAchievementBadgeUserData>>;

// Both kinds of record build their attributes here, so the three keys are present whatever is
// missing. ID 42 with no part number gives id "42" and an empty partNumber.
platform::Dictionary lookupAttributes(const std::optional<std::int64_t>& ID, const std::string& partNumber,
                                      const char* assetType) {
    // Stored records always have an ID; without one the key stays, empty.
    return platform::Dictionary{{"id", ID ? std::to_string(*ID) : std::string()},
                                {"partNumber", partNumber},
                                {"assetType", assetType}};
}

// Only a list wholly of integers counts.
std::optional<std::vector<std::int64_t>> lookupIntegers(const platform::Array& list) {
    std::vector<std::int64_t> integers;
    integers.reserve(list.size());
    for (const auto& element : list) {
        auto integer = NUVJSONFields::integerOf(element);
        // One element that is not an integer voids the whole list instead of being skipped. An
        // empty list passes and gives an empty vector, so callers must decide what that means.
        if (!integer) return std::nullopt;
        integers.push_back(*integer);
    }
    return integers;
}

// Accepts the link only when both sides agree: the record names a principal, and the collection
// found for that principal lists the record's own ID. An asset 7 naming principal 40 gets its
// collection only if the resourceEntityIDs there contain 7; otherwise the result is null.
std::shared_ptr<NUVGuidedLearningUserData> lookupPrimaryCollection(const std::optional<std::int64_t>& principalID,
                                                                   const std::optional<std::int64_t>& ownID,
                                                                   bool asResource) {
    if (!principalID || !ownID) return nullptr;
    auto found = NUVLearnPersistentService::fetchRecommendationForPrincipalIDs({*principalID});
    // Only the first match is considered; later ones are not tried if it fails the checks below.
    if (found.empty() || !found.front()) return nullptr;
    auto candidate = found.front();
    auto meta = candidate->guidedLearningMetaData();
    if (!meta) return nullptr;
    // Assets are listed apart from nested collections, so the flag must match the kind of record
    // that owns ownID. A list with a non-integer element counts as no confirmation.
    auto listed = lookupIntegers(asResource ? meta->resourceEntityIDs() : meta->collectionEntityIDs());
    if (!listed || std::find(listed->begin(), listed->end(), *ownID) == listed->end()) return nullptr;
    return candidate;
}

// The store keeps an empty list where none was sent: that, like no list, names no badge.
std::optional<LookupBadges> lookupBadges(const std::optional<platform::Value>& badgeIDs) {
    if (!badgeIDs || !badgeIDs->array()) return std::nullopt;
    auto IDs = lookupIntegers(*badgeIDs->array());
    // Stops before the badge service is asked, since there is nothing to look up.
    if (!IDs || IDs->empty()) return std::nullopt;
    auto found = NUVAchievementPersistentService::achievementsBadgesWithIDs(*IDs);
    if (!found) return std::nullopt;
    // A single null entry rejects the whole result, so whoever receives a list can dereference
    // each badge. If the service finds no badges but does not fail, the caller gets an empty list,
    // which differs from nullopt.
    if (std::any_of(found->begin(), found->end(), [](const auto& badge) { return !badge; })) return std::nullopt;
    return LookupBadges(found->begin(), found->end());
}

}  // namespace

platform::Dictionary NUVGuidedLearningUserData::analyticsAttributes() const {
    auto meta = guidedLearningMetaData();
    return lookupAttributes(guidedLearningID(), meta ? meta->partNumber().value_or("") : std::string(), "RECOMMENDATION");
}

platform::Dictionary NUVLearnAssetUserData::analyticsAttributes() const {
    auto meta = metaData();
    return lookupAttributes(assetID(), meta ? meta->partNumber().value_or("") : std::string(), "ASSET");
}

// Passes false so that this collection's ID is sought among the principal's collectionEntityIDs.
std::shared_ptr<NUVGuidedLearningUserData> NUVGuidedLearningUserData::primaryCollection() const {
    auto meta = guidedLearningMetaData();
    if (!meta) return nullptr;
    return lookupPrimaryCollection(meta->primaryCollectionPrincipalId(), guidedLearningID(), false);
}

// Passes true so that the asset's ID is sought among the principal's resourceEntityIDs.
std::shared_ptr<NUVGuidedLearningUserData> NUVLearnAssetUserData::primaryCollection() const {
    auto meta = metaData();
    if (!meta) return nullptr;
    return lookupPrimaryCollection(meta->primaryCollectionPrincipalId(), assetID(), true);
}

std::optional<LookupBadges> NUVGuidedLearningUserData::badges() const {
    auto meta = guidedLearningMetaData();
    return meta ? lookupBadges(meta->badgeIDs()) : std::nullopt;
}

// Groups the stored badge values by asset ID. Two rows for asset 5 give two entries under 5, and
// an asset without a matching row is absent from the result. The values are passed on as stored,
// without the integer check that lookupBadges makes.
NUVLearnAssetMetaData::BadgeLists NUVLearnAssetMetaData::badgeIDsOfAssets(const std::vector<std::int64_t>& assetIDs,
                                                                          const Context& context) {
    BadgeLists lists;
    // No IDs, no context and a failed fetch all give the same empty result, so a caller cannot
    // tell them apart.
    if (assetIDs.empty() || !context) return lists;
    // Values, not records: the other forty-odd columns of each asset are not wanted here, and
    // the rows without a list are not read at all.
    platform::Array IDs(assetIDs.begin(), assetIDs.end());
    platform::FetchRequest request(entityName(), platform::Key(assetIDKey.keyPath()).in(std::move(IDs)) &&
                                                     platform::Key(badgeIDsKey.keyPath()).isNotNil());
    // The loop reads these two properties from each row; a further one must be added here before
    // it can be read there.
    request.propertiesToFetch = {assetIDKey.keyPath(), badgeIDsKey.keyPath()};
    auto rows = context->fetchDictionaries(request);
    if (!rows) return lists;
    for (const auto& row : *rows) {
        auto ID = NUVJSONFields::integerOf(row[assetIDKey.keyPath()]);
        // A row whose ID does not read as an integer is dropped, as it could not be filed under an
        // asset.
        if (ID) lists[*ID].push_back(row[badgeIDsKey.keyPath()]);
    }
    return lists;
}

std::optional<LookupBadges> NUVLearnAssetUserData::badges() const {
    auto meta = metaData();
    return meta ? lookupBadges(meta->badgeIDs()) : std::nullopt;
}

}  // namespace zova
