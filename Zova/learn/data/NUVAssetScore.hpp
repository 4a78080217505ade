#pragma once
// One game result of interactive content that could not be sent at once, kept until an upload
// has been accepted by the back end.

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/store/ManagedObject.hpp"

namespace platform {
class ManagedObjectModelBuilder;
}

namespace zova {

class NUVAssetScore : public platform::ManagedObject {
    STORE_ENTITY(NUVAssetScore, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Integer, assetID, setAssetID)
    // The collection or course the game was played in.
    STORE_ATTRIBUTE(Integer, principalAssetID, setPrincipalAssetID)
    // The raw score; absent when the game gave none (the upload then sends no "rawScore").
    STORE_ATTRIBUTE(Real, score, setScore)
    // When the game ended, milliseconds since 1970; with the three IDs it names the record.
    STORE_ATTRIBUTE(Integer, timestamp, setTimestamp)
    STORE_ATTRIBUTE(Real, percentageComplete, setPercentageComplete)

public:
    using Records = std::vector<std::shared_ptr<NUVAssetScore>>;
};

// The stored game results (NUVAssetScore), in HistoryConfig.
[[nodiscard]] bool registerAssetScoreEntities(platform::ManagedObjectModelBuilder& builder);

}  // namespace zova
