#pragma once
// The learner's record of one badge (at most one per learner and badge ID): earned or not, how
// often, whether it is shown.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObject.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVAchievementBadgeMetaData;

class NUVAchievementBadgeUserData : public platform::ManagedObject {
    STORE_ENTITY(NUVAchievementBadgeUserData, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Integer, badgeID, setBadgeID)
    STORE_ATTRIBUTE(Text, badgeType, setBadgeType)
    STORE_ATTRIBUTE(Boolean, showInHistory, setShowInHistory)
    STORE_ATTRIBUTE(Boolean, showInProfile, setShowInProfile)
    STORE_ATTRIBUTE(Boolean, visibleUnearned, setVisibleUnearned)
    STORE_ATTRIBUTE(Boolean, earnedBadge, setEarnedBadge)
    // When it was earned, milliseconds since 1970.
    STORE_ATTRIBUTE(Integer, timestamp, setTimestamp)
    STORE_ATTRIBUTE(Integer, totalTimesEarned, setTotalTimesEarned)
    STORE_ATTRIBUTE(Boolean, isVisibleToUser, setIsVisibleToUser)
    STORE_ATTRIBUTE(Boolean, needSync, setNeedSync)
    STORE_TO_ONE(NUVAchievementBadgeMetaData, metaData, setMetaData, "userData", Nullify)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Record = std::shared_ptr<NUVAchievementBadgeUserData>;
    using Records = std::vector<Record>;
    // The learner badges list by badge ID, the first entry of each.
    using EarnedBadges = std::unordered_map<std::int64_t, const platform::Dictionary*>;

    // Indexes the list, which must outlive the result.
    [[nodiscard]] static EarnedBadges earnedBadgesFromList(const platform::Array& learnerBadges);

    // Inserts or updates the signed-in learner's record of the definition's badge: the flags from
    // the definition dictionary, the earned state from the learner badges, the visibility from
    // both and the applicable badge IDs. Within the caller's unit of work on the context's queue;
    // nobody signed in: logged, nothing called. Two records give failure with "There can exactly be
    // 0 or 1 badge for user (%@)".
    static void updateAchievement(const platform::Dictionary& definition,
                                  const std::shared_ptr<NUVAchievementBadgeMetaData>& metaData, const Context& context,
                                  const std::set<std::int64_t>& applicableBadgeIDs, const EarnedBadges& earned,
                                  const std::function<void(const Record& record, bool created)>& success,
                                  const std::function<void(const platform::Error& error)>& failure);
    // The same with the learner's records already fetched (the import fetches them all at once).
    static void updateAchievementWithRecords(const platform::Dictionary& definition,
                                             const std::shared_ptr<NUVAchievementBadgeMetaData>& metaData,
                                             const Records& existing, const Context& context,
                                             const std::set<std::int64_t>& applicableBadgeIDs, const EarnedBadges& earned,
                                             const std::function<void(const Record& record, bool created)>& success,
                                             const std::function<void(const platform::Error& error)>& failure);
    // Every learner's records, on the context's queue later; nothing saved.
    static void removeAllAchievementBadgeUserData(const Context& context, std::function<void()> success,
                                                  std::function<void(const platform::Error& error)> failure);
};

}  // namespace zova
