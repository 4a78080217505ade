/*
 * Sends the achievement requests and routes each reply to the signed-in learner's details or to
 * the persistent service. Success and failure travel together in one NUVOutcome, copied into the
 * nested callbacks, so the steps of an operation answer the same caller. Badges take two requests
 * in sequence and one import; the history takes one page for the caller, then a chain in which
 * each page's last time stamp addresses the next. A reply of an unexpected shape is read as
 * holding nothing and still ends in success.
 */
#include "Zova/achievements/data/NUVAchievementsNetworkService.hpp"

#include <string>
#include <utility>

#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/api/NUVOutcome.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

namespace zova {

namespace {

using AchievementsREST = NUVAchievementsNetworkService;

// Raises (or, for a learner without them, creates) the signed-in learner's achievement details;
// not saved. Anything but a dictionary changes nothing.
void updateLearnerAchievements(const platform::Value* details) {
    if (!details || !details->dictionary()) return;
    (void)NUVAppSession::sharedSession().updateLearnerDetails(
        [&](NUVLearnerDetails& learner) { learner.updateLearnerAchivementDetails(*details->dictionary()); });
}

// The page's award logs; nothing for a null or missing list.
platform::Array awardLogs(const std::optional<platform::Value>& reply) {
    // A missing reply, or one that is no dictionary, also gives an empty page; the callers still
    // import it, and it ends the paging because it has no last entry.
    if (!reply || !reply->dictionary()) return {};
    const platform::Array* page = NUVJSONFields(*reply->dictionary()).array(AchievementsREST::AwardLogHistoryKey);
    return page ? *page : platform::Array{};
}

// The last entry's time stamp, where the next older page starts.
std::optional<std::int64_t> lastTimestamp(const platform::Array& page) {
    // Without a usable last entry there is no starting point for another request, so both callers
    // stop on none.
    if (page.empty() || !page.back().dictionary()) return std::nullopt;
    return NUVJSONFields(*page.back().dictionary()).integer("timestamp");
}

// None asks for the newest page. The limit is the constant that fetchOlderPages measures a page
// against; with two different numbers the chain could end early.
std::string historyPath(std::optional<std::int64_t> olderThan) {
    std::string path = "/achievements/history?limit=" + std::to_string(AchievementsREST::HistoryPageSize);
    if (olderThan) path += "&olderThan=" + std::to_string(*olderThan);
    return NUVNetworkService::appendBaseName(path);
}


// One older page, then the next while pages are full; the chain's one outcome answers at its end.
void fetchOlderPages(std::int64_t timestamp, NUVOutcome<> outcome) {
    NUVNetworkService::sharedService()->GET(
        historyPath(timestamp), platform::Value(platform::Dictionary{}),
        [outcome](const NUVNetworkService::TaskPointer&, const std::optional<platform::Value>& reply) {
            platform::Array page = awardLogs(reply);
            // The size and the last time stamp are read now because the page is moved into the
            // import below and is gone by its completion.
            bool full = page.size() >= static_cast<std::size_t>(AchievementsREST::HistoryPageSize);
            auto olderThan = lastTimestamp(page);
            NUVAchievementPersistentService::updateAchievementsHistory(
                std::move(page), [outcome, full, olderThan](const NUVAchievementPersistentService::Errors&) {
                    // The next request starts only after this page's import has called back, so
                    // pages are stored one after another. Replies of 50, 50 and 20 entries take
                    // three requests; replies of 50, 50 and none take three as well, the empty
                    // page ending the chain. A full page whose last entry has no time stamp ends
                    // it too.
                    if (full && olderThan) return fetchOlderPages(*olderThan, outcome);
                    outcome.succeed();
                });
        },
        outcome.onFailure());
}

}  // namespace

void NUVAchievementsNetworkService::fetchAchievementsSuccess(Success success, Failure failure) {
    NUVOutcome<> outcome(std::move(success), std::move(failure));
    sharedService()->GET(
        appendBaseName("/achievements"), platform::Value(platform::Dictionary{}),
        [outcome](const TaskPointer&, const std::optional<platform::Value>& reply) {
            if (reply && reply->dictionary()) updateLearnerAchievements(reply->dictionary()->find(LearnerAchievementsKey));
            outcome.succeed();
        },
        outcome.onFailure());
}

void NUVAchievementsNetworkService::fetchLearnerXP(Success success, Failure failure) {
    NUVOutcome<> outcome(std::move(success), std::move(failure));
    sharedService()->GET(
        appendBaseName("/achievements/xp"), platform::Value(platform::Dictionary{}),
        [outcome](const TaskPointer&, const std::optional<platform::Value>& reply) {
            // Here the reply itself is the details dictionary, not a value under a key. The
            // pointer reaches into the reply and is used only during this call.
            updateLearnerAchievements(reply ? &*reply : nullptr);
            outcome.succeed();
        },
        outcome.onFailure());
}

void NUVAchievementsNetworkService::fetchLearnerBadgesWithcompletion(BadgesCompletion completion) {
    sharedService()->GET(
        appendBaseName("/achievements/learnerachievements"), platform::Value(platform::Dictionary{}),
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            const platform::Value* badges = nullptr;
            if (reply && reply->dictionary()) badges = NUVJSONFields(*reply->dictionary()).value(BadgesKey);
            // The empty array keeps a reply without badges apart from a failed request, which
            // hands on an error and no value.
            callIfGiven(completion, badges ? *badges : platform::Value(platform::Array{}), std::nullopt);
        },
        [completion](const TaskPointer&, const platform::Error& error) {
            callIfGiven(completion, std::nullopt, error);
        });
}

void NUVAchievementsNetworkService::fetchAllAchievementBadgesSuccess(Success success, Failure failure) {
    NUVOutcome<> outcome(std::move(success), std::move(failure));
    sharedService()->GET(
        appendBaseName("/achievements/badges"), platform::Value(platform::Dictionary{}),
        [outcome](const TaskPointer&, const std::optional<platform::Value>& reply) {
            platform::Array definitions;
            if (reply && reply->array())
                for (const platform::Value& definition : *reply->array())
                    if (!definition.isNull()) definitions.push_back(definition);
            // The definitions wait in this closure until the second request has answered, so a
            // failure there leaves the store as it was instead of pairing new definitions with old
            // learner badges.
            fetchLearnerBadgesWithcompletion(
                [outcome, definitions = std::move(definitions)](const std::optional<platform::Value>& badges,
                                                                const std::optional<platform::Error>& error) {
                    if (error) return outcome.fail(*error);
                    // The value was handed on as it came, so its type is tested here; anything but
                    // an array counts as no badges.
                    platform::Array earned = badges && badges->array() ? *badges->array() : platform::Array{};
                    NUVAchievementPersistentService::updateAchievementsBadges(
                        definitions, std::move(earned),
                        [outcome](const NUVAchievementPersistentService::Errors&) { outcome.succeed(); });
                });
        },
        outcome.onFailure());
}

void NUVAchievementsNetworkService::fetchAchievementsHistoryLogSuccess(Success success, Failure failure) {
    NUVOutcome<> outcome(std::move(success), std::move(failure));
    sharedService()->GET(
        historyPath(std::nullopt), platform::Value(platform::Dictionary{}),
        [outcome](const TaskPointer&, const std::optional<platform::Value>& reply) {
            platform::Array page = awardLogs(reply);
            // Read before the page is moved, as in fetchOlderPages.
            auto olderThan = lastTimestamp(page);
            NUVAchievementPersistentService::updateAchievementsHistory(
                std::move(page), [outcome, olderThan](const NUVAchievementPersistentService::Errors&) {
                    // The older pages follow behind the reported success, whatever this page's size.
                    if (olderThan) fetchRemainingAchievementsHistoryLogFromTimestamp(*olderThan, nullptr, nullptr);
                    outcome.succeed();
                });
        },
        outcome.onFailure());
}

void NUVAchievementsNetworkService::fetchRemainingAchievementsHistoryLogFromTimestamp(std::int64_t timestamp,
                                                                                     Success success, Failure failure) {
    fetchOlderPages(timestamp, NUVOutcome<>(std::move(success), std::move(failure)));
}

}  // namespace zova
