#pragma once
// Game results of interactive content: sent at once (POST "/game/score"), or, once stored after
// a failed send, sent again oldest first by a flush of the signed-in learner's results. An
// accepted reply may carry award logs; it goes to the achievements engine through
// NUVMetricsNetworkService::awardsReplyHook before the caller hears of the success.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/learn/data/NUVAssetScore.hpp"

namespace zova {

class NUVAssetScoreNetworkService : public NUVNetworkService {
public:
    using Done = std::function<void()>;
    using Failure = std::function<void(const platform::Error& error)>;
    using ErrorCompletion = std::function<void(const std::optional<platform::Error>& error)>;

    NUVAssetScoreNetworkService() = delete;

    // The body: "rawScore" and "percentage" whenever given (0 among them), "assetID",
    // "principalAssetID" and "eventTime" when given and not 0. Exactly one callback, on the HTTP
    // completion queue.
    static void submitGameResult(std::optional<double> rawScore, std::optional<std::int64_t> assetID,
                                 std::optional<std::int64_t> principalAssetID, std::optional<std::int64_t> timestamp,
                                 std::optional<double> percentage, Done success, Failure failure);
    static platform::Dictionary gameResultBody(std::optional<double> rawScore, std::optional<std::int64_t> assetID,
                                               std::optional<std::int64_t> principalAssetID,
                                               std::optional<std::int64_t> timestamp, std::optional<double> percentage);

    // Main queue: sends the signed-in learner's stored results, one after the other, oldest first,
    // deleting each once accepted; the first refusal (or the cancellation outcome) stops the
    // flush and leaves it and the later ones stored. A flush asked for while one runs is dropped.
    static void flushPendingGameResult();
    // Main thread: whether a flush has started and not yet ended.
    static bool isFlushingPendingGameResult();

    // Main thread (the records are read there); the completion runs once, when the list is sent
    // or the first upload failed.
    static void uploadGameScores(const NUVAssetScore::Records& records, Done completion);
    // Main thread: sends one stored result and deletes it once accepted; the completion gets the
    // error of a refusal, and the result stays.
    static void uploadGameScore(const std::shared_ptr<NUVAssetScore>& record, ErrorCompletion completion);
};

}  // namespace zova
