#pragma once
// The stored game results: inserted when a send failed, listed for a learner's upload, deleted
// once the back end accepted one. Every operation is queued on the main context of the store it
// is given (by default the learn library's, NUVLearnPersistentService::store()), runs in the order
// of the calls and calls its completion there, on the main thread.

#include <cstdint>
#include <functional>
#include <optional>

#include "Zova/learn/data/NUVAssetScore.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

class NUVAssetScorePersistentService : public NUVPersistentService {
public:
    using Done = std::function<void()>;
    using RecordsCompletion = std::function<void(const std::optional<NUVAssetScore::Records>& records)>;

    // Always a new record (the same result stored twice is two records), then a save.
    static void updateGameResult(std::optional<double> score, std::int64_t assetID, std::int64_t principalAssetID,
                                 std::int64_t learnerID, std::int64_t timestamp, std::optional<double> percentage,
                                 Done completion, NUVPersistentStore& store = NUVLearnPersistentService::store());
    // The learner's records, oldest timestamp first; none when the fetch fails.
    static void scoresForLearnerID(std::int64_t learnerID, RecordsCompletion completion,
                                   NUVPersistentStore& store = NUVLearnPersistentService::store());
    // Deletes every record of that learner, asset, principal asset and timestamp; saves only when
    // one matched, and completes in every case.
    static void deleteTimestamp(std::int64_t timestamp, std::int64_t assetID, std::int64_t principalAssetID,
                                std::int64_t learnerID, Done completion,
                                NUVPersistentStore& store = NUVLearnPersistentService::store());
};

}  // namespace zova
