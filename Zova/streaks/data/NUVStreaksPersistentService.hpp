#pragma once
// The one way the streak and boost records are stored and read: stores on the service's
// background context (made on the first use that finds a learner signed in, then kept for the
// process), reads on the store's main context, and the choice of the next knowledge boost.
// Class operations only.
//
// Without a background context every store calls back at once with nothing, so that a caller
// waiting for it goes on. The synchronous reads wait for the main queue: call them from the main
// thread (they run at once) or from a queue the main thread never waits for.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Zova/streaks/data/NUVBoost.hpp"
#include "Zova/streaks/data/NUVStreakLevel.hpp"
#include "Zova/streaks/data/NUVWeeklyStreak.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVPersistentStore;
class NUVLearnAssetUserData;
class NUVGuidedLearningUserData;

class NUVStreaksPersistentService {
public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Assets = std::vector<std::shared_ptr<NUVLearnAssetUserData>>;
    using AssetsByTopic = std::map<std::int64_t, Assets>;
    // (principal asset IDs, topic ID)
    using BoostChoice = std::pair<std::vector<std::int64_t>, std::int64_t>;

    static constexpr const char* ShowWeeklyStreaksKey = "SHOW_WEEKLY_STREAKS";
    static constexpr const char* ShowWeeklyBoostsKey = "SHOW_WEEKLY_BOOSTS";

    // The store the streak records live in: the app's unless a test gives its own (none goes back
    // to the app's). A new store also drops the background context.
    static void useStore(NUVPersistentStore* store);
    static NUVPersistentStore& store();
    // None until a learner is signed in (a later call makes it then).
    static Context backgroundContext();

    // The period number under the configuration key: the day of year when the key holds false,
    // else the Gregorian week of year (0 when the calendar gives none). No year is part of it.
    static std::int64_t periodNumber(const char* configurationKey);

    // Stores, on the background context; the callback comes on its queue after the save.
    static void saveMonthlyStreaks(platform::Array streaks, std::function<void()> callback);
    static void saveWeeklyStreak(platform::Dictionary streak, NUVWeeklyStreak::Completion callback);
    static void saveBoost(platform::Dictionary boost, NUVBoost::Completion callback);
    // Inside a block already on the context's queue.
    static void saveBoost(const platform::Dictionary& boost, const Context& context, NUVBoost::Completion callback);
    static void saveStreakLevels(const platform::Array& levels, const Context& context,
                                 const std::function<void(const NUVStreakLevel::Levels& levels)>& callback);
    static void saveBoostTopics(const platform::Array& topics, const Context& context,
                                const std::function<void(const NUVBoostTopic::Topics& topics)>& callback);

    // Reads.
    // On the caller's queue (the context's): the learner's streak of the current weekly period.
    static std::shared_ptr<NUVWeeklyStreak> fetchCurrentWeeklyStreak(std::int64_t learnerID, const Context& context);
    // On the main context, asynchronously; nothing at all without a store context or a learner.
    static void fetchWeeklyStreaks(NUVWeeklyStreak::Completion callback);
    // The highest level not above the streak's count (0 without a streak or count).
    static std::shared_ptr<NUVStreakLevel> fetchStreakLevelForStreak(const std::shared_ptr<NUVWeeklyStreak>& streak,
                                                                     const Context& context);
    // The current weekly streak read on the main context, then its level fetched in the given
    // context, calling back on that context's queue.
    static void fetchStreakLevels(const Context& context, std::function<void(const std::shared_ptr<NUVStreakLevel>&)> callback);
    static void loadStreakLevels(std::function<void(const std::shared_ptr<NUVStreakLevel>&)> callback);
    // The learner's boost, whichever period it belongs to (a record of an earlier or the current
    // period first).
    static std::shared_ptr<NUVBoost> fetchBoosts(std::int64_t learnerID, const Context& context);
    // Main context, waiting.
    static std::shared_ptr<NUVBoostTopic> fetchBoostSynchronously(std::int64_t topicID);
    static std::optional<std::vector<std::int64_t>> fetchBoostTopicIDs();

    // The boost choice. Reads the learner's learning path on the background context and waits
    // for it, so it must not run on the main thread. Nothing without a session, in view-as mode,
    // without a background context, a learning path, the topic list or the assets by topic;
    // (empty, 0) when no topic offers enough incomplete, unexpired assets.
    static std::optional<BoostChoice> chooseNextBoost(std::optional<std::int64_t> lastTopicID);
    static std::vector<std::int64_t> collectResourceIDs(const std::shared_ptr<NUVGuidedLearningUserData>& item,
                                                        const Context& context, bool goDeeper);
    // Draws a candidate at random; one whose first `wanted` incomplete assets are not all
    // unexpired is removed and another drawn. A topic missing from the mapping ends the draw.
    static std::optional<std::pair<Assets, std::int64_t>> pickTopicAssets(std::vector<std::int64_t> candidates,
                                                                          const AssetsByTopic& assetsByTopic,
                                                                          std::size_t wanted);
    // The draw's random source; seeded from the system's unless a test seeds it.
    static void seedRandom(std::uint64_t seed);
};

}  // namespace zova
