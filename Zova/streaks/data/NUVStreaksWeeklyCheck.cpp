// The weekly streak's fetch with the incomplete-week check: a learner with nothing left to
// complete cannot finish the week, which the back end learns from a metrics event.
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "Platform/foundation/TimeZone.hpp"
#include "Platform/foundation/UUID.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/api/NUVOutcome.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVStreaksNetworkService.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "Zova/telemetry/data/NUVMetricsEventHelper.hpp"
#include "Zova/telemetry/data/NUVMetricsNetworkService.hpp"

namespace zova {

namespace {

using WeeklyDone = NUVStreaksNetworkService::WeeklyStreakCompletion;
using ShortVideos = NUVZovaPlusPersistentService::Assets;

// Compared with the controller's status in noContentFoundEvent, where any other status with a
// network available is reported as cellular.
constexpr std::int64_t ReachableViaWiFi = 2;

// The shortest text that reads back as the same double, a whole number ending in ".0".
std::string wholeSecondsText(double value) {
    // The fixed format matters: the shortest form of 1700000000 would otherwise be "1.7e+09",
    // while here it is written out and becomes "1700000000.0". A value whose digits do not fit the
    // buffer makes to_chars report an error, and "0.0" is returned instead.
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc()) return "0.0";
    std::string text(buffer, end);
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

void storeWeeklyStreak(const platform::Dictionary& reply, const WeeklyDone& completion) {
    // The completion gets the record with no error. A null streak without an error therefore means
    // that the reply was not stored, for instance because there was no background context.
    NUVStreaksPersistentService::saveWeeklyStreak(reply, [completion](const std::shared_ptr<NUVWeeklyStreak>& streak) {
        callIfGiven(completion, streak, std::nullopt);
    });
}

template <class Records>
bool anyIncomplete(const Records& records) {
    // Only a flag equal to true counts as completed, so an unset one counts as still to do. An
    // empty list gives false, which is why checkIncompleteWeek tests for emptiness separately.
    for (const auto& record : records)
        if (record->isCompleted() != true) return true;
    return false;
}

// On the main queue, where the learn store's reads run at once.
void checkIncompleteWeek(const ShortVideos& shortVideos, const platform::Dictionary& reply, const WeeklyDone& completion) {
    NUVLearnPersistentService::AssetRecords assets;
    if (NUVLearnPersistentService::store().mainObjectContext()) assets = NUVLearnPersistentService::fetchAllAssetsForCurrentLearner();
    // Having no records at all is not the same as having finished them. Three completed assets and
    // no short videos give true; no assets and no videos give false, as does a single incomplete
    // record in either list.
    bool nothingLeft = (!assets.empty() || !shortVideos.empty()) && !anyIncomplete(assets) && !anyIncomplete(shortVideos);
    // A week the reply already marks complete needs no event, so it is stored like one with work
    // left.
    if (!nothingLeft || NUVJSONFields(reply).numberFlag("complete") == true) return storeWeeklyStreak(reply, completion);
    // This reply is not stored. Once the event is accepted the streak is fetched again, and that
    // fetch passes false, so its reply goes straight to storage and the check cannot repeat itself
    // endlessly. If sending fails, the completion gets the error and no streak.
    NUVMetricsNetworkService::sendEvents(
        platform::Array{NUVStreaksNetworkService::noContentFoundEvent()},
        [completion] { NUVStreaksNetworkService::fetchWeeklyStreakWithShouldCheckIncomplete(false, completion); },
        [completion](const platform::Error& error) { callIfGiven(completion, nullptr, error); });
}

}  // namespace

void NUVStreaksNetworkService::fetchWeeklyStreak(WeeklyStreakCompletion completion) {
    // Passing false means that a dictionary reply is stored as received, without looking at the
    // learner's assets.
    fetchWeeklyStreakWithShouldCheckIncomplete(false, std::move(completion));
}

void NUVStreaksNetworkService::fetchWeeklyStreakWithShouldCheckIncomplete(bool shouldCheckIncomplete,
                                                                          WeeklyStreakCompletion completion) {
    sharedService()->GET(
        appendBaseName(WeeklyStreakPath), platform::Value(),
        [shouldCheckIncomplete, completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            const platform::Dictionary* object = reply ? reply->dictionary() : nullptr;
            // A reply that is missing or not a dictionary is reported as no streak and no error,
            // leaving the stored record untouched.
            if (!object) return callIfGiven(completion, nullptr, std::nullopt);
            if (!shouldCheckIncomplete) return storeWeeklyStreak(*object, completion);
            auto learnerID = NUVAppSession::sharedSession().learnerID();
            auto main = NUVZovaPlusPersistentService::store().mainObjectContext();
            // Without a learner or a short video context the check still runs, judging by the
            // learn assets alone. It is sent to the main queue because checkIncompleteWeek reads
            // the learn store there.
            if (!learnerID || !main) {
                platform::DispatchQueue::main()->async(
                    [streak = *object, completion] { checkIncompleteWeek(ShortVideos{}, streak, completion); });
                return;
            }
            // The block owns a copy of the reply, since the handler only borrows it and may have
            // returned before the block runs.
            main->perform([main, learnerID = *learnerID, streak = *object, completion] {
                // The inner callback captures by reference, so it depends on fetchAllAssets
                // calling it before returning.
                NUVZovaPlusPersistentService::fetchAllAssets(learnerID, main, [&](const ShortVideos& shortVideos) {
                    checkIncompleteWeek(shortVideos, streak, completion);
                });
            });
        },
        [completion](const TaskPointer&, const platform::Error& error) { callIfGiven(completion, nullptr, error); });
}

platform::Dictionary NUVStreaksNetworkService::noContentFoundEvent() {
    auto& session = NUVAppSession::sharedSession();
    const platform::Date now = platform::Clock::shared().now();
    const platform::TimeZone zone = platform::TimeZone::defaultTimeZone();
    const std::int64_t timestamp = NUVDateAdditions::currentTimeInMilliseconds();
    // Milliseconds are rounded to the nearest second before the zone's offset is subtracted, which
    // keeps the value whole. For 1700000000600 and an offset of 3600, rounding gives 1700000001
    // and the subtraction 1699996401, sent as the text "1699996401.0".
    const double gmtSeconds = static_cast<double>(std::llround(static_cast<double>(timestamp) / 1000.0) - zone.secondsFromGMT(now));
    const std::string uuid = platform::UUID().uuidString();
    auto reachability = NUVReachabilityController::sharedController();
    // Stays empty when no network is available, so the event still carries the field.
    std::string connection;
    if (reachability->isNetworkAvailable())
        connection = reachability->currentReachabilityStatus() == ReachableViaWiFi ? "WIFI" : "cellular";
    // The checksum is computed from the event name, the UUID and the timestamp as decimal text.
    // The dictionary below must carry these same values, so neither the UUID nor the timestamp may
    // be generated a second time.
    auto checksum = NUVMetricsEventHelper::saltedChecksumForEvent(std::string(NoContentFoundEventName), uuid,
                                                                 std::to_string(timestamp));
    return platform::Dictionary{{"eventName", NoContentFoundEventName},
                                {"timestamp", timestamp},
                                {"timestampGMT", wholeSecondsText(gmtSeconds)},
                                {"timeZone", zone.abbreviation(now)},
                                {"trainingMode", session.isTrainingMode()},
                                {"sessionID", session.trackingSessionID()},
                                {"UUID", uuid},
                                {"checksum", checksum.value_or("")},
                                {"dataConnection", connection}};
}

}  // namespace zova
