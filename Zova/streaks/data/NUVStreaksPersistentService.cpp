/*
 * Routes the streak and boost records to the context whose queue they belong on. Saves without a
 * context argument go through onBackground, which queues them on the lazily made background
 * context; the saves that take a context write directly and rely on the caller being on its queue.
 * The current streak is found by comparing its stored period with periodNumber, and a streak level
 * follows from that streak's count. The chosen store and the background context are process-wide
 * state that useStore changes together.
 */
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"

#include <atomic>
#include <utility>

#include "Platform/foundation/Calendar.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/store/LazyContext.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVMonthlyStreak.hpp"

namespace zova {

namespace {

using Service = NUVStreaksPersistentService;

// Null stands for the shared store, a choice store() makes again on each call. The pointer is not
// owned here, so a store given to useStore must outlive its use. It is atomic because queued
// blocks call store() from their own queues.
std::atomic<NUVPersistentStore*> streaksStore{nullptr};

platform::LazyContext& background() {
    // Allocated with new and not deleted, so no destructor runs at exit while a queue may still be
    // using it. The local static makes the object once even when several threads arrive together.
    static auto* context = new platform::LazyContext([]() -> Service::Context {  // lives for the process
        if (!NUVAppSession::sharedSession().learnerID()) return nullptr;
        // The store's contexts keep the property-object-trump merge policy.
        return Service::store().newBackgroundContext();
    });
    return *context;
}

// On the background context, asynchronously; without one `dropped` runs at once.
template <class Store, class Dropped>
void onBackground(Store work, Dropped dropped) {
    // `dropped` runs before this function returns, so callers may let it hold their callback by
    // reference. `work` runs later and must own what it uses, which is why callers move the object
    // into it and copy the callback.
    Service::Context context = Service::backgroundContext();
    if (!context) return dropped();
    context->perform([context, work = std::move(work)] { work(context); });
}

}  // namespace

void NUVStreaksPersistentService::useStore(NUVPersistentStore* store) {
    // The store changes before the context is dropped. In the opposite order, a call in between
    // could build a context from the old store and leave it in place.
    streaksStore = store;
    background().setContext(nullptr);
}

NUVPersistentStore& NUVStreaksPersistentService::store() {
    NUVPersistentStore* store = streaksStore.load();
    return store ? *store : NUVPersistentStore::sharedStore();
}

Service::Context NUVStreaksPersistentService::backgroundContext() { return background().context(); }

std::int64_t NUVStreaksPersistentService::periodNumber(const char* configurationKey) {
    platform::Date now = platform::Clock::shared().now();
    auto value = NUVConfiguration::sharedConfiguration().valueForKey(configurationKey);
    // Only a boolean false selects the day. A missing key, true or a value that is not a boolean
    // falls through to the week, so on 1 February false gives 32 and the rest give the week's
    // number.
    if (value && value->isBool() && value->boolValue() == false) return NUVDateAdditions::dayOfYear(now);
    platform::Calendar calendar(platform::Calendar::Identifier::Gregorian);
    return calendar.component(platform::Calendar::Unit::WeekOfYear, now);
}

void NUVStreaksPersistentService::saveMonthlyStreaks(platform::Array streaks, std::function<void()> callback) {
    onBackground(
        [streaks = std::move(streaks), callback](const Context& context) {
            // The context is passed twice: once as the place the records are written, once as the
            // one to save afterwards.
            NUVMonthlyStreak::saveMonthlyStreak(streaks, context, store(), context, callback);
        },
        [&callback] {
            if (callback) callback();
        });
}

void NUVStreaksPersistentService::saveWeeklyStreak(platform::Dictionary streak, NUVWeeklyStreak::Completion callback) {
    onBackground(
        [streak = std::move(streak), callback](const Context& context) {
            NUVWeeklyStreak::saveWeeklyStreak(streak, context, store(), context, callback);
        },
        [&callback] {
            // The null streak tells the caller that nothing was stored; it comes on the caller's
            // own thread, before this method returns.
            if (callback) callback(nullptr);
        });
}

void NUVStreaksPersistentService::saveBoost(platform::Dictionary boost, NUVBoost::Completion callback) {
    onBackground(
        [boost = std::move(boost), callback](const Context& context) {
            NUVBoost::saveBoost(boost, context, store(), context, callback);
        },
        [&callback] {
            if (callback) callback(nullptr);
        });
}

void NUVStreaksPersistentService::saveBoost(const platform::Dictionary& boost, const Context& context,
                                            NUVBoost::Completion callback) {
    NUVBoost::saveBoost(boost, context, store(), context, callback);
}

void NUVStreaksPersistentService::saveStreakLevels(const platform::Array& levels, const Context& context,
                                                   const std::function<void(const NUVStreakLevel::Levels&)>& callback) {
    NUVStreakLevel::Levels results;
    // Entries that are not dictionaries are skipped without failing the rest. The single save
    // after the loop covers the whole list, and the callback runs even when there is no context to
    // save.
    for (const platform::Value& level : levels)
        if (const platform::Dictionary* object = level.dictionary()) NUVStreakLevel::saveStreakLevels(*object, context, results);
    if (context) store().saveContext(context);
    if (callback) callback(results);
}

void NUVStreaksPersistentService::saveBoostTopics(const platform::Array& topics, const Context& context,
                                                  const std::function<void(const NUVBoostTopic::Topics&)>& callback) {
    NUVBoostTopic::Topics results;
    for (const platform::Value& topic : topics)
        if (const platform::Dictionary* object = topic.dictionary()) NUVBoostTopic::saveBoostTopic(*object, context, results);
    if (context) store().saveContext(context);
    if (callback) callback(results);
}

std::shared_ptr<NUVWeeklyStreak> NUVStreaksPersistentService::fetchCurrentWeeklyStreak(std::int64_t learnerID,
                                                                                       const Context& context) {
    if (!context) return nullptr;
    // A record left from another period does not match: with 12 stored and 13 current, the result
    // is null, as it is for a failed fetch.
    auto found = context->first<NUVWeeklyStreak>(NUVWeeklyStreak::learnerIDKey == learnerID &&
                                                 NUVWeeklyStreak::weekOfTheYearKey == periodNumber(ShowWeeklyStreaksKey));
    return found ? *found : nullptr;
}

void NUVStreaksPersistentService::fetchWeeklyStreaks(NUVWeeklyStreak::Completion callback) {
    Context main = store().mainObjectContext();
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!main || !learnerID) return;
    // The learner is read before queueing, so a change of session while the block waits does not
    // alter whose streak is fetched. Capturing the context keeps it alive until the block has run.
    main->perform([main, learnerID = *learnerID, callback = std::move(callback)] {
        auto streak = fetchCurrentWeeklyStreak(learnerID, main);
        if (callback) callback(streak);
    });
}

namespace {

std::shared_ptr<NUVStreakLevel> levelForCount(std::int64_t count, const Service::Context& context) {
    if (!context) return nullptr;
    // Descending order with a limit of one yields the highest level reached: with levels 0, 3 and
    // 7 and a count of 5, the filter keeps 0 and 3 and the sort puts 3 first. If the lowest level
    // is above the count, the result is null.
    auto found = context->fetch<NUVStreakLevel>(
        platform::Fetch<NUVStreakLevel>(NUVStreakLevel::levelKey <= count).sortedBy(NUVStreakLevel::levelKey.descending()).limit(1));
    return found && !found->empty() ? found->front() : nullptr;
}

}  // namespace

std::shared_ptr<NUVStreakLevel> NUVStreaksPersistentService::fetchStreakLevelForStreak(
    const std::shared_ptr<NUVWeeklyStreak>& streak, const Context& context) {
    return levelForCount(streak ? streak->count().value_or(0) : 0, context);
}

void NUVStreaksPersistentService::fetchStreakLevels(const Context& context,
                                                    std::function<void(const std::shared_ptr<NUVStreakLevel>&)> callback) {
    Context main = store().mainObjectContext();
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!main || !learnerID || !context) return;
    main->perform([main, context, learnerID = *learnerID, callback = std::move(callback)] {
        auto streak = fetchCurrentWeeklyStreak(learnerID, main);
        std::int64_t count = streak ? streak->count().value_or(0) : 0;
        // The count crosses to the given context as a value, not as a main-context object.
        auto find = [context, count, callback] {
            auto level = levelForCount(count, context);
            if (callback) callback(level);
        };
        // When the given context is the main one, this block is already on its queue and the level
        // can be read directly. Another context's objects may only be touched on its own queue, so
        // the read is handed over there.
        if (context == main) find();
        else context->perform(find);
    });
}

void NUVStreaksPersistentService::loadStreakLevels(std::function<void(const std::shared_ptr<NUVStreakLevel>&)> callback) {
    // The level is looked up within the same block as the streak when both calls give the same
    // main context. Without that context the callback does not run.
    fetchStreakLevels(store().mainObjectContext(), std::move(callback));
}

std::shared_ptr<NUVBoost> NUVStreaksPersistentService::fetchBoosts(std::int64_t learnerID, const Context& context) {
    if (!context) return nullptr;
    std::int64_t period = periodNumber(ShowWeeklyBoostsKey);
    // Period numbers start again each year, so a record from last December can carry a higher
    // number than today's. Splitting at the current period still finds it: in period 1, a record
    // stored under 52 lands in `later`.
    auto earlier = context->all<NUVBoost>(NUVBoost::learnerIDKey == learnerID && NUVBoost::weekOfTheYearKey <= period);
    auto later = context->all<NUVBoost>(NUVBoost::learnerIDKey == learnerID && NUVBoost::weekOfTheYearKey > period);
    if (!later) return nullptr;
    std::vector<std::shared_ptr<NUVBoost>> list = std::move(*later);
    if (earlier) list.insert(list.end(), earlier->begin(), earlier->end());
    // The earlier records are appended after the later ones, so taking the last element prefers
    // them: with period 3 and records under 52 and 2, the one under 2 is returned. A later one is
    // used only when `earlier` is empty or its fetch failed.
    return list.empty() ? nullptr : list.back();
}

std::shared_ptr<NUVBoostTopic> NUVStreaksPersistentService::fetchBoostSynchronously(std::int64_t topicID) {
    Context main = store().mainObjectContext();
    if (!main) return nullptr;
    std::shared_ptr<NUVBoostTopic> topic;
    // Capturing by reference works because performAndWait returns only after the block has
    // finished. A failed fetch and an unknown topic both leave `topic` null.
    main->performAndWait([&] {
        auto found = main->first<NUVBoostTopic>(NUVBoostTopic::boostTopicIDKey == topicID);
        if (found) topic = *found;
    });
    return topic;
}

std::optional<std::vector<std::int64_t>> NUVStreaksPersistentService::fetchBoostTopicIDs() {
    Context main = store().mainObjectContext();
    if (!main) return std::nullopt;
    std::optional<std::vector<std::int64_t>> IDs;
    main->performAndWait([&] {
        auto topics = main->fetch<NUVBoostTopic>(platform::Fetch<NUVBoostTopic>());
        // Returning before emplace keeps a failed fetch apart from an empty table: the first gives
        // nullopt, the second an empty list. Topics without an ID are left out.
        if (!topics) return;
        IDs.emplace();
        for (const auto& topic : *topics)
            if (auto ID = topic->boostTopicID()) IDs->push_back(*ID);
    });
    return IDs;
}

}  // namespace zova
