// The boost of the week: the server's boost of the current period kept as it is, posted again
// without its missing or expired assets, or replaced by one the device chooses and posts.
#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>

#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/alerts/data/AlertsDataSource.hpp"
#include "Zova/alerts/data/NUVAlertsNetworkService.hpp"
#include "Zova/api/NUVOutcome.hpp"
#include "Zova/foundation/NUVCommonContent.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/streaks/data/NUVStreaksNetworkService.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "Zova/streaks/data/internal/LearnQueries.hpp"

namespace zova {

namespace {

using BoostStreaks = NUVStreaksPersistentService;
using BoostService = NUVStreaksNetworkService;
using BoostRecord = std::shared_ptr<NUVBoost>;
using BoostDone = NUVStreaksNetworkService::BoostCompletion;

bool outsideViewAs() { return !NUVAppSession::sharedSession().isViewAsMode(); }

void setBoostFlag(const char* key, bool value) {
    if (outsideViewAs()) (void)platform::UserDefaults::standard().set(key, value);
}

// A record of the streaks context reaches its completion on that context's queue, the only place
// its accessors may run.
void answerWithStored(const BoostDone& completion, const BoostRecord& boost) {
    auto context = boost ? BoostStreaks::backgroundContext() : nullptr;
    if (!context) return callIfGiven(completion, boost, std::nullopt);
    context->perform([completion, boost] { callIfGiven(completion, boost, std::nullopt); });
}

// Waits for the streaks context, so never on it or on the main thread.
bool learnerHasLearningPath() {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    auto context = BoostStreaks::backgroundContext();
    if (!learnerID || !context) return false;
    bool found = false;
    context->performAndWait([&] { found = streakslearn::fetchLearningPath(*learnerID, context) != nullptr; });
    return found;
}

void raiseBoostCompletedAlert() { AlertsDataSource::shared()->generateKnowledgeBoostCompletedAlert(); }

void dismissBoostCompletedAlert() {
    if (outsideViewAs()) AlertsDataSource::shared()->dismissAlertsMatching(AlertsDataSource::KnowledgeBoostCompletedAlertID);
}

platform::Error noLearnerForBoost() {
    return NUVErrorAdditions::errorWithCode(BoostService::InvalidResponseCode, std::string(BoostService::NoLearnerForBoostMessage));
}

void createFirstBoost(std::int64_t lastTopicID, std::int64_t count, const BoostDone& completion) {
    auto& session = NUVAppSession::sharedSession();
    if (session.isViewAsMode()) return callIfGiven(completion, nullptr, std::nullopt);
    if (!session.learnerID()) return callIfGiven(completion, nullptr, noLearnerForBoost());
    std::int64_t period = BoostStreaks::periodNumber(BoostStreaks::ShowWeeklyBoostsKey);
    auto choice = BoostStreaks::chooseNextBoost(lastTopicID);
    if (!choice) {
        raiseBoostCompletedAlert();
        BoostService::postBoostWithoutReply(BoostService::finishedBoostBody(0, period, count));
        return callIfGiven(completion, nullptr, std::nullopt);
    }
    // A failed POST is passed on, not taken for "nothing to create".
    BoostService::postBoost(choice->first, choice->second, count, completion);
}

void finishNextBoost(const BoostRecord& created, std::int64_t previousTopicID, std::int64_t period, std::int64_t count,
                     const BoostRecord& previous, const BoostDone& completion) {
    if (!created) {
        raiseBoostCompletedAlert();
        BoostService::postBoostWithoutReply(BoostService::finishedBoostBody(previousTopicID, period, count));
        return answerWithStored(completion, previous);
    }
    dismissBoostCompletedAlert();
    callIfGiven(completion, created, std::nullopt);
}

void createNextBoost(std::int64_t lastTopicID, std::int64_t count, std::int64_t period, const BoostRecord& previous,
                     const BoostDone& completion) {
    auto& session = NUVAppSession::sharedSession();
    if (session.isViewAsMode() || !session.learnerID())
        return finishNextBoost(nullptr, lastTopicID, period, count, previous, completion);
    auto choice = BoostStreaks::chooseNextBoost(lastTopicID);
    if (!choice) {
        raiseBoostCompletedAlert();
        BoostService::postBoostWithoutReply(BoostService::finishedBoostBody(0, period, count));
        return answerWithStored(completion, previous);
    }
    BoostService::postBoost(choice->first, choice->second, count,
                            [lastTopicID, count, period, previous, completion](const BoostRecord& created,
                                                                               const std::optional<platform::Error>&) {
                                finishNextBoost(created, lastTopicID, period, count, previous, completion);
                            });
}

// The server's boost belongs to another period and has been stored.
void handleEarlierWeekBoost(const BoostRecord& stored, const platform::Dictionary& reply, bool alertCreated,
                            std::int64_t period, const BoostDone& completion) {
    dismissBoostCompletedAlert();
    NUVJSONFields fields(reply);
    auto topicID = fields.integer("id");
    auto count = fields.integer("count");
    if (!topicID || !count || alertCreated || !learnerHasLearningPath()) return answerWithStored(completion, stored);
    createNextBoost(*topicID, *count, period, stored, completion);
}

// The server's boost of this period: kept when the device holds every asset of it unexpired,
// otherwise posted again with the principal IDs of those it holds (the same IDs the next check
// looks up, so a repaired boost is not repaired again).
void keepOrRepairBoost(const platform::Dictionary& reply, const BoostDone& completion) {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    auto context = BoostStreaks::backgroundContext();
    if (!learnerID || !context) return callIfGiven(completion, nullptr, std::nullopt);
    NUVJSONFields fields(reply);
    std::vector<std::int64_t> listed = NUVJSONFields::integersOf(reply["principalAssetIds"]).value_or(std::vector<std::int64_t>{});
    std::unordered_set<std::int64_t> held;
    std::size_t fetched = 0;
    bool anyExpired = false;
    context->performAndWait([&] {
        for (const auto& asset : streakslearn::fetchAssetsForPrincipalAssetIDs(*learnerID, listed, context)) {
            ++fetched;
            auto meta = asset->metaData();
            // An asset without its catalogue record cannot be shown: as good as expired.
            if (!meta || NUVCommonContent::isExpired(meta->expirationTimestamp())) {
                anyExpired = true;
                continue;
            }
            if (auto principalID = meta->principalAssetID()) held.insert(*principalID);
        }
    });
    if (!anyExpired && fetched == listed.size())
        return BoostStreaks::saveBoost(reply, [completion](const BoostRecord& boost) { callIfGiven(completion, boost, std::nullopt); });
    // In the server's order.
    std::vector<std::int64_t> kept;
    for (std::int64_t ID : listed)
        if (held.erase(ID) > 0) kept.push_back(ID);
    BoostService::postBoost(std::move(kept), fields.integer("id").value_or(0), fields.integer("count").value_or(0), completion);
}

void handleBoostResponse(const NUVNetworkService::TaskPointer& task, const std::optional<platform::Value>& reply,
                         std::int64_t period, bool alertCreated, const BoostDone& completion) {
    const platform::Dictionary* object = reply ? reply->dictionary() : nullptr;
    // An object that names no boost is a bad reply, not a boost: the stored one stays.
    if (object && !NUVJSONFields(*object).number("id"))
        return callIfGiven(completion, nullptr,
                           NUVErrorAdditions::errorWithCode(BoostService::InvalidResponseCode,
                                                            std::string(NUVStreaksNetworkService::InvalidResponseMessage)));
    setBoostFlag(AlertsDataSource::BoostStreakPausedKey, false);
    if (!object) {
        auto response = task ? task->response() : nullptr;
        setBoostFlag(AlertsDataSource::UserHasEverStartedBoostStreakKey, !(response && response->statusCode == 204));
        if (!learnerHasLearningPath()) return callIfGiven(completion, nullptr, std::nullopt);
        return createFirstBoost(-1, 0, completion);
    }
    // Set before the steps below run on, so that the alert they may raise reads it.
    setBoostFlag(AlertsDataSource::UserHasEverStartedBoostStreakKey, true);
    if (NUVJSONFields(*object).integer("weekOfTheYear").value_or(0) == period) return keepOrRepairBoost(*object, completion);
    BoostStreaks::saveBoost(*object, [reply = *object, alertCreated, period, completion](const BoostRecord& stored) {
        if (!stored) return callIfGiven(completion, nullptr, std::nullopt);
        // Off the streaks queue: the next boost's choice waits for it and for the main queue.
        platform::DispatchQueue::global()->async([stored, reply, alertCreated, period, completion] {
            handleEarlierWeekBoost(stored, reply, alertCreated, period, completion);
        });
    });
}

void requestBoostReply(std::int64_t period, bool alertCreated, const BoostDone& completion) {
    NUVNetworkService::sharedService()->GET(
        NUVNetworkService::appendBaseName(BoostService::BoostPath), platform::Value(),
        [period, alertCreated, completion](const NUVNetworkService::TaskPointer& task, const std::optional<platform::Value>& reply) {
            handleBoostResponse(task, reply, period, alertCreated, completion);
        },
        [completion](const NUVNetworkService::TaskPointer&, const platform::Error& error) {
            callIfGiven(completion, nullptr, error);
        });
}

}  // namespace

void NUVStreaksNetworkService::requestBoostOfTheWeek(BoostCompletion completion) {
    std::int64_t period = BoostStreaks::periodNumber(BoostStreaks::ShowWeeklyBoostsKey);
    // A failed read of the alert state leaves the flag false and the request goes on.
    NUVAlertsNetworkService::fetchAdhocAlertsState(
        [period, completion = std::move(completion)](const std::optional<NUVAlertsNetworkService::AlertIDs>&,
                                                     const std::optional<platform::Array>&,
                                                     const std::optional<NUVAlertsNetworkService::AlertIDs>& created,
                                                     const std::optional<platform::Error>&) {
            bool alertCreated = created && std::find(created->begin(), created->end(),
                                                     AlertsDataSource::KnowledgeBoostCompletedAlertID) != created->end();
            requestBoostReply(period, alertCreated, completion);
        });
}

}  // namespace zova
