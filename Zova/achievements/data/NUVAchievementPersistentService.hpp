#pragma once
// The one way the app keeps and reads its achievement records: the award history, the badge
// definitions and the learner's badge records. Imports from the back end run on the achievement
// context (one private context, made on the first call while a learner is signed in and kept for
// the process); single awards, reads for screens and deletions on the store's main context.
// Callbacks come on the queue of the context that did the work.
//
// Without an achievement context (nobody was signed in when it was first asked for) the imports
// and the earned marking call back at once with error 9000 "LearnerId cannot be nil.".

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/achievements/data/NUVAchievementHistoryUserData.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace platform {
class Image;
}

namespace zova {

class NUVAchievementPersistentService : public NUVPersistentService {
public:
    static constexpr const char* StartFetchingAchievementImagesNotification = "StartFetchingAchievementImagesNotification";
    static constexpr const char* StartFetchingBadgesImagesNotification = "StartFetchingBadgesImagesNotification";

    using Store = NUVPersistentStore;

    // The store the service works on: the app's, unless a test gives its own (none goes back).
    static Store& currentStore();
    static void setStore(Store* store);
    using Errors = std::vector<platform::Error>;
    using ErrorsCompletion = std::function<void(const Errors& errors)>;
    using HistoryRecords = NUVAchievementHistoryUserData::Records;
    using BadgeRecords = NUVAchievementBadgeUserData::Records;

    // The store's achievement context, or none (see above). Any thread.
    static NUVPersistentStore::Context achievementObjectContext(Store& store = currentStore());

    // A history page: import, save, post StartFetchingAchievementImagesNotification, call back.
    static void updateAchievementsHistory(platform::Array awards, ErrorsCompletion completion,
                                          Store& store = currentStore());
    // One award on the main context: import, save, call back (created tells a first import).
    static void updateAchievementHistory(
        platform::Dictionary award,
        std::function<void(const NUVAchievementHistoryUserData::Record&, bool created, const std::optional<platform::Error>&)>
            completion,
        Store& store = currentStore());
    // The learner's records with the key; none without a learner or on a failed fetch.
    static void achievementHistoryForKey(std::string key, std::function<void(const std::optional<HistoryRecords>&)> completion,
                                         Store& store = currentStore());
    // The learner's whole history, newest first.
    static void achievementsHistorySuccess(std::function<void(const std::optional<HistoryRecords>&)> completion,
                                           Store& store = currentStore());
    // The learner's badge list: visible badges that are not program badges, and the badges of
    // active task collections (NUVLearnBadgeIDs); newest earned first, then by title.
    static void achievementsBadgesCompletion(std::function<void(const std::optional<BadgeRecords>&)> completion,
                                             Store& store = currentStore());

    // Synchronous lookups by badge ID: earned first, newest first, then by title.
    // Visible and not program badges; titles localized, ignoring case.
    [[nodiscard]] static std::optional<BadgeRecords> achievementsBadgesWithIDs(const std::vector<std::int64_t>& badgeIDs,
                                                                              Store& store = currentStore());
    // Visible.
    [[nodiscard]] static std::optional<BadgeRecords> allAchievementsBadgesWithIDs(const std::vector<std::int64_t>& badgeIDs,
                                                                                 Store& store = currentStore());
    // Every record.
    [[nodiscard]] static std::optional<BadgeRecords> achievementsBadgesMetadataWithIDs(
        const std::vector<std::int64_t>& badgeIDs, Store& store = currentStore());
    // Program badges, visible or not.
    [[nodiscard]] static std::optional<BadgeRecords> programBadgesWithIDs(const std::vector<std::int64_t>& badgeIDs,
                                                                         Store& store = currentStore());

    // The badge list with the learner's badges: import, save, post StartFetchingBadgesImagesNotification, call back.
    static void updateAchievementsBadges(platform::Array definitions, platform::Array learnerBadges,
                                         ErrorsCompletion completion, Store& store = currentStore());
    // Badge awards of a metrics reply: each of the learner's records of an awarded badge becomes
    // earned at the first such award's "timestamp"; saved; calls back with none.
    static void markBadgesEarned(platform::Array awards, std::function<void(const std::optional<Errors>&)> completion,
                                 Store& store = currentStore());
    // The records of the learners, on the main context, saved; definitions stay.
    static void deleteAllHistoryLogForLearners(std::vector<std::int64_t> learnerIDs, std::function<void()> completion,
                                               Store& store = currentStore());
    static void deleteAllAchievementsBadgesForLearners(std::vector<std::int64_t> learnerIDs,
                                                       std::function<void()> completion,
                                                       Store& store = currentStore());

    // The app's placeholder images, loaded on first use and kept (none while the bundle lacks them).
    static std::shared_ptr<const platform::Image> badgeSmallPlaceholder();
    static std::shared_ptr<const platform::Image> badgeMediumPlaceholder();
    static std::shared_ptr<const platform::Image> badgeBigPlaceholder();
};

}  // namespace zova
