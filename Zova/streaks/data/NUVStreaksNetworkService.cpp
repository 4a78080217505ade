/*
 * Turns calls for streak data into GETs and POSTs and stores the outcome before a successful
 * completion hears of it. Topics and levels share one helper that checks the reply, moves to the
 * streaks context and stores the list there; monthly streaks, the weekly streak and boosts go to
 * the persistent service straight from the HTTP callback. A new weekly streak is stored from the
 * server's reply, a posted boost from the body that was sent. The finished-boost post touches no
 * stored record and reports nothing back.
 */
#include "Zova/streaks/data/NUVStreaksNetworkService.hpp"

#include <string>
#include <utility>

#include "Zova/api/NUVOutcome.hpp"
#include "Platform/foundation/Calendar.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"

namespace zova {

namespace {

// One element that is no object rejects the whole list, so nothing is stored in part. An empty
// list passes: an empty "boostTopics" still reaches the store, unlike a malformed one.
bool isListOfObjects(const platform::Array& list) {
    for (const platform::Value& element : list)
        if (!element.dictionary()) return false;
    return true;
}

platform::Error invalidResponse() {
    return NUVErrorAdditions::errorWithCode(NUVStreaksNetworkService::InvalidResponseCode,
                                            std::string(NUVStreaksNetworkService::InvalidResponseMessage));
}

// GETs a list member and stores it on the streaks context; `stored` gets the list (or nothing
// when the member is no list of objects), `failed` an error.
template <class Stored, class Failed>
void fetchStoredList(const char* path, const char* member, Stored stored, Failed failed) {
    // The callback keeps member as a bare pointer until the reply arrives, so callers must pass a
    // string that lives that long, such as a literal.
    NUVNetworkService::sharedService()->GET(
        NUVNetworkService::appendBaseName(path), platform::Value(),
        [member, stored, failed](const NUVNetworkService::TaskPointer&, const std::optional<platform::Value>& reply) {
            const platform::Dictionary* object = reply ? reply->dictionary() : nullptr;
            if (!object) return failed(invalidResponse());
            const platform::Array* list = (*object)[member].array();
            // The context is null whenever the list is absent, so a stored callback must test the
            // list before it uses the context.
            if (!list || !isListOfObjects(*list)) return stored(nullptr, std::optional<platform::Array>());
            auto context = NUVStreaksPersistentService::backgroundContext();
            if (!context) return stored(nullptr, std::optional<platform::Array>());
            // The list is copied into the block because the pointer leads into the reply, which
            // belongs to the HTTP callback. The stored callback then runs on the context's queue,
            // where it may save records directly.
            context->perform([context, items = *list, stored] { stored(context, std::optional<platform::Array>(items)); });
        },
        [failed](const NUVNetworkService::TaskPointer&, const platform::Error& error) { failed(error); });
}

}  // namespace

std::string NUVStreaksNetworkService::monthlyStreaksPath(const std::vector<std::int64_t>& programIDs) {
    // The constant already ends in "programIds=", so IDs 12 and 7 give
    // "streaks/monthly?programIds=12,7".
    std::string path = MonthlyStreaksPath;
    for (std::size_t i = 0; i < programIDs.size(); ++i) {
        if (i > 0) path += ',';
        path += std::to_string(programIDs[i]);
    }
    return path;
}

void NUVStreaksNetworkService::requestMonthlyStreaks(const std::vector<std::int64_t>& programIDs,
                                                     MonthlyStreaksCompletion completion) {
    using Outcome = NUVOutcomeOf<const std::optional<platform::Error>&, const std::optional<platform::Array>&>;
    // The success and failure closures are bundled once, so the reply handler, the store callback
    // and the transport handler all report through the same pair.
    Outcome outcome(
        [completion](const std::optional<platform::Array>& streaks) { callIfGiven(completion, streaks, std::nullopt); },
        [completion](const std::optional<platform::Error>& error) { callIfGiven(completion, std::nullopt, error); });
    sharedService()->GET(
        appendBaseName(monthlyStreaksPath(programIDs)), platform::Value(),
        [outcome](const TaskPointer&, const std::optional<platform::Value>& reply) {
            // Here the reply itself must be the list, not an object with a list member as for
            // topics and levels.
            const platform::Array* list = reply ? reply->array() : nullptr;
            if (!list || !isListOfObjects(*list))
                return outcome.fail(NUVErrorAdditions::errorWithCode(InvalidResponseCode, std::string(InvalidResponseMessage)));
            platform::Array streaks = *list;
            // The save callback carries no result, so the list is captured beside the outcome and
            // handed over once the save calls back.
            NUVStreaksPersistentService::saveMonthlyStreaks(streaks, [outcome, streaks] { outcome.succeed(streaks); });
        },
        [outcome](const TaskPointer&, const platform::Error& error) { outcome.fail(error); });
}

void NUVStreaksNetworkService::fetchBoostTopicsWithCompletion(TopicsCompletion completion) {
    fetchStoredList(
        BoostTopicsPath, "boostTopics",
        [completion](const NUVStreaksPersistentService::Context& context, const std::optional<platform::Array>& topics) {
            if (!topics) return callIfGiven(completion, std::nullopt, std::nullopt);
            // This callback captures the completion by reference, so it relies on being called
            // before saveBoostTopics returns; a deferred call would need a copy.
            NUVStreaksPersistentService::saveBoostTopics(*topics, context, [&](const NUVBoostTopic::Topics& stored) {
                callIfGiven(completion, stored, std::nullopt);
            });
        },
        [completion](const platform::Error& error) { callIfGiven(completion, std::nullopt, error); });
}

void NUVStreaksNetworkService::fetchStreakLevelsWithCompletion(ErrorCompletion completion) {
    fetchStoredList(
        StreakLevelsPath, "streakLevels",
        [completion](const NUVStreaksPersistentService::Context& context, const std::optional<platform::Array>& levels) {
            // The completion follows on the next line instead of being passed to the save. It gets
            // no error even when there was no list to store, so a missing error does not prove
            // that levels were saved.
            if (levels) NUVStreaksPersistentService::saveStreakLevels(*levels, context, {});
            callIfGiven(completion, std::nullopt);
        },
        [completion](const platform::Error& error) { callIfGiven(completion, error); });
}

void NUVStreaksNetworkService::createWeeklyStreak(std::optional<std::int64_t> previousCount,
                                                  std::optional<std::int64_t> previousMaxCount,
                                                  WeeklyStreakCompletion completion) {
    // Checked before anything is built: without a learner the completion is called at once on the
    // caller's thread, and no request goes out.
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID)
        return callIfGiven(completion, nullptr,
                           NUVErrorAdditions::errorWithCode(InvalidResponseCode, std::string(NoLearnerForWeeklyStreakMessage)));
    platform::Calendar calendar(platform::Calendar::Identifier::Gregorian);
    // The week comes from the Gregorian calendar and the app clock, whereas boosts take their
    // period from the persistent service. Previous values of 4 and 7 are sent as count 4 and
    // maxCount 7; absent ones as 0.
    platform::Dictionary body{{"weekOfTheYear", calendar.component(platform::Calendar::Unit::WeekOfYear, platform::Clock::shared().now())},
                              {"count", previousCount.value_or(0)},
                              {"prevCount", 1},
                              {"modifiedDate", NUVDateAdditions::currentTimeInMilliseconds()},
                              {"learnerId", *learnerID},
                              {"complete", false},
                              {"maxCount", previousMaxCount.value_or(0)},
                              {"docType", "WEEKLY_STREAK"}};
    sharedService()->POST(
        appendBaseName(WeeklyStreakPath), platform::Value(std::move(body)),
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            const platform::Dictionary* object = reply ? reply->dictionary() : nullptr;
            if (!object) return callIfGiven(completion, nullptr, invalidResponse());
            // What is stored is the server's object, not the body above, so values the server
            // changed win.
            NUVStreaksPersistentService::saveWeeklyStreak(*object, [completion](const std::shared_ptr<NUVWeeklyStreak>& streak) {
                callIfGiven(completion, streak, std::nullopt);
            });
        },
        [completion](const TaskPointer&, const platform::Error& error) { callIfGiven(completion, nullptr, error); });
}

platform::Dictionary NUVStreaksNetworkService::boostBody(std::int64_t learnerID, std::int64_t period,
                                                         const std::vector<std::int64_t>& principalAssetIDs,
                                                         std::int64_t count, std::int64_t topicID) {
    return platform::Dictionary{{"learnerId", learnerID},
                                {"modifiedDate", NUVDateAdditions::currentTimeInMilliseconds()},
                                {"weekOfTheYear", period},
                                {"principalAssetIds", platform::Array(principalAssetIDs.begin(), principalAssetIDs.end())},
                                {"count", count},
                                {"id", topicID},
                                {"docType", "BOOST_STREAK"}};
}

void NUVStreaksNetworkService::postBoost(std::vector<std::int64_t> principalAssetIDs, std::optional<std::int64_t> topicID,
                                         std::optional<std::int64_t> count, BoostCompletion completion) {
    auto& session = NUVAppSession::sharedSession();
    // This test comes before the learner check, so view-as mode gives neither boost nor error even
    // when there is no learner.
    if (session.isViewAsMode()) return callIfGiven(completion, nullptr, std::nullopt);
    auto learnerID = session.learnerID();
    if (!learnerID)
        return callIfGiven(completion, nullptr,
                           NUVErrorAdditions::errorWithCode(InvalidResponseCode, std::string(NoLearnerForBoostMessage)));
    // The period is read at the time of posting, not passed in, so a repaired or newly chosen
    // boost carries the period current at that moment. An absent count or topic is sent as 0.
    platform::Dictionary body = boostBody(*learnerID, NUVStreaksPersistentService::periodNumber(NUVStreaksPersistentService::ShowWeeklyBoostsKey),
                                          principalAssetIDs, count.value_or(0), topicID.value_or(0));
    sharedService()->POST(
        appendBaseName(BoostPath), platform::Value(body),
        [completion, body](const TaskPointer&, const std::optional<platform::Value>&) {
            NUVStreaksPersistentService::saveBoost(body, [completion](const std::shared_ptr<NUVBoost>& boost) {
                callIfGiven(completion, boost, std::nullopt);
            });
        },
        [completion](const TaskPointer&, const platform::Error& error) { callIfGiven(completion, nullptr, error); });
}

void NUVStreaksNetworkService::postBoostWithoutReply(platform::Dictionary body) {
    if (NUVAppSession::sharedSession().isViewAsMode()) return;
    // Both handlers are empty, so a failed post is dropped without a retry and callers cannot
    // learn of it.
    sharedService()->POST(
        appendBaseName(BoostPath), platform::Value(std::move(body)),
        [](const TaskPointer&, const std::optional<platform::Value>&) {}, [](const TaskPointer&, const platform::Error&) {});
}

// Unlike boostBody it looks up the learner itself, writing 0 when there is none instead of
// failing, and it carries no modifiedDate. Callers pass topic 0 when no next boost could be
// chosen, and the previous topic when creating one gave no record.
platform::Dictionary NUVStreaksNetworkService::finishedBoostBody(std::int64_t topicID, std::int64_t period, std::int64_t count) {
    return platform::Dictionary{{"principalAssetIds", platform::Array{}},
                                {"id", topicID},
                                {"completedPrincipalAssetIds", platform::Array{}},
                                {"weekOfTheYear", period},
                                {"learnerId", NUVAppSession::sharedSession().learnerID().value_or(0)},
                                {"count", count},
                                {"complete", false},
                                {"docType", "BOOST_STREAK"},
                                {"streakPaused", false},
                                {"principalLearningPathId", 0}};
}

}  // namespace zova
