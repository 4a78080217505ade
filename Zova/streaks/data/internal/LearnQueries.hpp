#pragma once
// The learn records the streaks read, on the context's queue. A failed fetch finds nothing.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class ManagedObjectContext;
}

namespace zova {
class NUVGuidedLearningUserData;
class NUVLearnAssetUserData;
}  // namespace zova

namespace zova::streakslearn {

using Context = std::shared_ptr<platform::ManagedObjectContext>;
using Assets = std::vector<std::shared_ptr<NUVLearnAssetUserData>>;

// The learner's learning path of the lowest order.
std::shared_ptr<NUVGuidedLearningUserData> fetchLearningPath(std::int64_t learnerID, const Context& context);
// The learner's collections of those IDs.
std::vector<std::shared_ptr<NUVGuidedLearningUserData>> fetchRecommendationForIDs(const std::vector<std::int64_t>& IDs,
                                                                                  const Context& context);
// The learner's assets whose principal IDs are listed.
Assets fetchAssetsForPrincipalAssetIDs(std::int64_t learnerID, const std::vector<std::int64_t>& principalIDs,
                                       const Context& context);
// Each topic ID to the learner's incomplete assets of the topic among the IDs that do not expire
// before the end of the current week; nothing when the fetch fails.
std::optional<std::map<std::int64_t, Assets>> fetchAssetsWithAssetIDs(std::int64_t learnerID,
                                                                      const std::vector<std::int64_t>& assetIDs,
                                                                      const std::vector<std::int64_t>& topicIDs,
                                                                      const Context& context);
// The learner's assets whose principal IDs are listed.
Assets fetchAssetsForPrincipalAssetIDs(std::int64_t learnerID, const std::vector<std::int64_t>& principalIDs,
                                       const Context& context);

}  // namespace zova::streakslearn
