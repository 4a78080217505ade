#pragma once
// What the collections' progress and visibility passes read, once per pass: the learner's records
// of assets and of collections by ID, and the collections by ID. The passes ran a count or a
// fetch per collection and section, each of which checks every unsaved record of the import.
// The answers are those of the queries they replace: records of another learner, without the ID
// or deleted never count, and an ID listed twice counts once.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVGuidedLearningMetaData;
class NUVGuidedLearningUserData;
class NUVLearnAssetUserData;

class GuidedLearningPassIndex {
public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Collection = std::shared_ptr<NUVGuidedLearningMetaData>;

    // The learner's records are read at once; none (no learner) reads nothing and finds nothing.
    GuidedLearningPassIndex(const std::vector<Collection>& all, std::optional<std::int64_t> learnerID, const Context& context);

    std::optional<std::int64_t> learnerID() const { return learnerID_; }
    // The learner's completed records of those assets (or courses).
    std::size_t completedAssets(const std::vector<std::int64_t>& assetIDs) const;
    // The learner's completed records of those collections.
    std::size_t completedCollections(const std::vector<std::int64_t>& collectionIDs) const;
    // One of the learner's records of those assets has its asset, visible in training mode when
    // that is asked.
    bool holdsAsset(const std::vector<std::int64_t>& assetIDs, bool trainingMode) const;
    // The first collection of the list with that ID.
    Collection collection(std::int64_t ID) const;

private:
    std::optional<std::int64_t> learnerID_;
    std::unordered_map<std::int64_t, std::vector<std::shared_ptr<NUVLearnAssetUserData>>> assets_;
    std::unordered_map<std::int64_t, std::vector<std::shared_ptr<NUVGuidedLearningUserData>>> collectionRecords_;
    std::unordered_map<std::int64_t, Collection> collections_;
};

}  // namespace zova
