#pragma once
// The signed-in learner's state of one collection: completed, progress, visibility and place in
// the recommended list. At most one record per learner and collection ID; the update reports a
// second one instead of choosing.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObject.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class GuidedLearningImportIndex;
class NUVAchievementBadgeUserData;
class NUVGuidedLearningMetaData;

class NUVGuidedLearningUserData : public platform::ManagedObject {
    STORE_ENTITY(NUVGuidedLearningUserData, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, guidedLearningID, setGuidedLearningID)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Boolean, isCompleted, setIsCompleted)
    // Milliseconds since 1970, as the back end says.
    STORE_ATTRIBUTE(Integer, completionChangeTime, setCompletionChangeTime)
    // The fraction of required entities completed, not clamped.
    STORE_ATTRIBUTE(Real, progress, setProgress)
    STORE_ATTRIBUTE(Boolean, isVisible, setIsVisible)
    STORE_ATTRIBUTE(Boolean, visibleInTrainingMode, setVisibleInTrainingMode)
    STORE_ATTRIBUTE(Boolean, isRecommended, setIsRecommended)
    STORE_ATTRIBUTE(Integer, recommendedDisplayPosition, setRecommendedDisplayPosition)
    // The whole entry of the back end's ranking.
    STORE_ATTRIBUTE(Transformable, truePosition, setTruePosition)
    STORE_TO_ONE(NUVGuidedLearningMetaData, guidedLearningMetaData, setGuidedLearningMetaData, "guidedLearningUserData",
                 Nullify)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Record = std::shared_ptr<NUVGuidedLearningUserData>;
    using SuccessBlock = std::function<void(const Record& record, bool created)>;
    using FailureBlock = std::function<void(const platform::Error& error)>;

    // Queued on the context: the signed-in learner's record of the item's "recommendationID",
    // made when missing, with "completed" and "completionChangeTime" copied. Neither saved nor
    // linked to its collection (the caller links a created record).
    static void updateGuidedAssetUserData(const platform::Dictionary& item, const Context& context, SuccessBlock success,
                                          FailureBlock failure);
    // The same at once, on the context's queue: the record, or none with *error set.
    static Record updateUserDataInPlace(const platform::Dictionary& item, const Context& context, bool* created,
                                        platform::Error* error);
    // The same, looking the record up in the collection import's index (and adding to it).
    static Record updateUserDataInPlace(const platform::Dictionary& item, const Context& context, bool* created,
                                        platform::Error* error, GuidedLearningImportIndex* index);

    // The record in Trackline's custom attributes: "id" (guidedLearningID), "partNumber" (empty when
    // none) and "assetType" "RECOMMENDATION".
    [[nodiscard]] platform::Dictionary analyticsAttributes() const;
    // The learner's record of the metadata's primary collection, when that collection lists this
    // record among its collections; none otherwise.
    std::shared_ptr<NUVGuidedLearningUserData> primaryCollection() const;
    // The learner's visible badges that the metadata names; none (not an empty list) when it
    // names none.
    [[nodiscard]] std::optional<std::vector<std::shared_ptr<NUVAchievementBadgeUserData>>> badges() const;
};

}  // namespace zova
