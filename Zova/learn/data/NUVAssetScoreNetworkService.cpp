/*
 * Sends game results to the back end and drains those stored after a failed send. A flush hops to
 * the main queue, fetches the learner's records, copies them into plain values and uploads the
 * copies one by one. Each accepted upload deletes its stored record before the next one starts,
 * and the first error ends the chain. The in-progress flag is the one piece of shared state; it is
 * read and written on the main thread, which is why it needs no lock.
 */
#include "Zova/learn/data/NUVAssetScoreNetworkService.hpp"

#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Zova/api/NUVOutcome.hpp"
#include "Zova/learn/data/NUVAssetScorePersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/telemetry/data/NUVMetricsNetworkService.hpp"

namespace zova {
namespace {

// Main thread only.
bool gameResultFlushInProgress = false;

// A stored result as read on the main thread, so that the upload chain never touches the record
// off its context's queue.
struct StoredGameResult {
    // Score and percentage stay optional because 0 is a real result and must differ from "none
    // given". The IDs and the timestamp use 0 for "absent", which gameResultBody leaves out.
    std::optional<double> score;
    std::int64_t assetID = 0;
    std::int64_t principalAssetID = 0;
    std::int64_t timestamp = 0;
    std::optional<double> percentage;
    std::int64_t learnerID = 0;
};

StoredGameResult storedGameResult(const NUVAssetScore& record) {
    // The values fill the struct by position, so their order must follow the field declarations.
    // Swapping two of the integers would still compile and would then send and delete under the
    // wrong IDs.
    return {record.score(),           record.assetID().value_or(0),   record.principalAssetID().value_or(0),
            record.timestamp().value_or(0), record.percentageComplete(), record.learnerID().value_or(0)};
}

// Success is reported only after the deletion has completed, so a chained upload never overtakes
// it. On an error the stored record is not touched and the error goes to the completion.
void uploadStoredGameResult(const StoredGameResult& result, NUVAssetScoreNetworkService::ErrorCompletion completion) {
    NUVAssetScoreNetworkService::submitGameResult(
        result.score, result.assetID, result.principalAssetID, result.timestamp, result.percentage,
        [result, completion] {
            // The learner ID comes from the record, not from the session, so the right record is
            // deleted even if another learner has signed in meanwhile.
            NUVAssetScorePersistentService::deleteTimestamp(result.timestamp, result.assetID, result.principalAssetID,
                                                            result.learnerID,
                                                            [completion] { callIfGiven(completion, std::nullopt); });
        },
        [completion](const platform::Error& error) { callIfGiven(completion, error); });
}

// Each step starts the next from its own callback, so at most one upload of a list is under way.
// The shared pointer keeps the list alive between callbacks. With three results and the second
// refused, the first is deleted, the second and third stay stored, and the completion runs once
// without learning of the error.
void uploadStoredGameResults(std::shared_ptr<const std::vector<StoredGameResult>> results, std::size_t next,
                             NUVAssetScoreNetworkService::Done completion) {
    // Covers both the end of the list and an empty list, so the completion runs in these cases
    // too.
    if (next >= results->size()) return callIfGiven(completion);
    uploadStoredGameResult((*results)[next], [results, next, completion](const std::optional<platform::Error>& error) {
        if (error) return callIfGiven(completion);
        uploadStoredGameResults(results, next + 1, completion);
    });
}

}  // namespace

platform::Dictionary NUVAssetScoreNetworkService::gameResultBody(std::optional<double> rawScore,
                                                                 std::optional<std::int64_t> assetID,
                                                                 std::optional<std::int64_t> principalAssetID,
                                                                 std::optional<std::int64_t> timestamp,
                                                                 std::optional<double> percentage) {
    // For example, score 0, asset 12, principal asset 0, time 1000 and no percentage give rawScore
    // 0, assetID 12 and eventTime 1000, and nothing else.
    platform::Dictionary body;
    if (rawScore) body.set("rawScore", *rawScore);
    if (assetID && *assetID != 0) body.set("assetID", *assetID);
    if (principalAssetID && *principalAssetID != 0) body.set("principalAssetID", *principalAssetID);
    if (timestamp && *timestamp != 0) body.set("eventTime", *timestamp);
    if (percentage) body.set("percentage", *percentage);
    return body;
}

void NUVAssetScoreNetworkService::submitGameResult(std::optional<double> rawScore, std::optional<std::int64_t> assetID,
                                                   std::optional<std::int64_t> principalAssetID,
                                                   std::optional<std::int64_t> timestamp,
                                                   std::optional<double> percentage, Done success, Failure failure) {
    // Both reply handlers share this one outcome, which holds the caller's two callbacks.
    NUVOutcome<> outcome(std::move(success), std::move(failure));
    sharedService()->POST(
        appendBaseName("/game/score"), platform::Value(gameResultBody(rawScore, assetID, principalAssetID, timestamp,
                                                                      percentage)),
        [outcome](const TaskPointer&, const std::optional<platform::Value>& reply) {
            // A reply that is empty or not a dictionary carries no awards, yet still counts as
            // accepted.
            if (const platform::Dictionary* awards = reply ? reply->dictionary() : nullptr)
                NUVMetricsNetworkService::awardsReplyHook()(*awards);
            outcome.succeed();
        },
        outcome.onFailure());
}

void NUVAssetScoreNetworkService::flushPendingGameResult() {
    platform::DispatchQueue::main()->async([] {
        // Check and set run in the same main-queue block, so two flushes asked for in quick
        // succession cannot both get past this line.
        if (gameResultFlushInProgress) return;
        auto learnerID = NUVAppSession::sharedSession().learnerID();
        // Returning before the flag is set matters: without a learner no completion would follow
        // to clear it, and later flushes would be dropped.
        if (!learnerID) return;
        gameResultFlushInProgress = true;
        NUVAssetScorePersistentService::scoresForLearnerID(
            *learnerID, [](const std::optional<NUVAssetScore::Records>& records) {
                // The store calls back on the main thread, where the records may be read.
                uploadGameScores(records.value_or(NUVAssetScore::Records{}), [] {
                    // After a refusal the completion arrives on the HTTP completion queue, so the
                    // flag is cleared by way of the main queue. A failed fetch is passed on as an
                    // empty list and gets here as well.
                    platform::DispatchQueue::main()->async([] { gameResultFlushInProgress = false; });
                });
            });
    });
}

bool NUVAssetScoreNetworkService::isFlushingPendingGameResult() {
    return gameResultFlushInProgress;
}

void NUVAssetScoreNetworkService::uploadGameScores(const NUVAssetScore::Records& records, Done completion) {
    // All records are copied before the first upload starts, so results stored during the run wait
    // for a later flush.
    auto results = std::make_shared<std::vector<StoredGameResult>>();
    for (const auto& record : records)
        if (record) results->push_back(storedGameResult(*record));
    uploadStoredGameResults(std::move(results), 0, std::move(completion));
}

void NUVAssetScoreNetworkService::uploadGameScore(const std::shared_ptr<NUVAssetScore>& record,
                                                  ErrorCompletion completion) {
    // A null record has nothing to send and is reported as done, without an error.
    if (!record) return callIfGiven(completion, std::nullopt);
    uploadStoredGameResult(storedGameResult(*record), std::move(completion));
}

}  // namespace zova
