#pragma once
// One assessment the learner submitted, kept until it is deleted.
//
// The operations work asynchronously on the main context of the store they are given (the app's
// by default) and call their completions on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/store/ManagedObject.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace platform {
class ManagedObjectModelBuilder;
}

namespace zova {

class NUVAssesmentUserData : public platform::ManagedObject {
    STORE_ENTITY(NUVAssesmentUserData, platform::ManagedObject)
    // The signed-in learner, or the last one who signed in when none is.
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Integer, assessmentID, setAssessmentID)
    STORE_ATTRIBUTE(Integer, assetID, setAssetID)
    // The collection or course the asset was taken in.
    STORE_ATTRIBUTE(Integer, principalAssetID, setPrincipalAssetID)
    STORE_ATTRIBUTE(Text, type, setType)
    // The submitted answers as the content gives them.
    STORE_ATTRIBUTE(Transformable, json, setJson)
    // Milliseconds since 1970.
    STORE_ATTRIBUTE(Integer, participatedTime, setParticipatedTime)

public:
    using Records = std::vector<std::shared_ptr<NUVAssesmentUserData>>;

    // Inserts the record and saves the main context. Without any learner (none signed in, none
    // before) nothing is stored. The learn-asset flag is not kept.
    static void saveSubmittedAssessmentsForCurrentUser(std::int64_t assessmentID, std::int64_t assetID,
                                                       std::optional<std::int64_t> principalAssetID, bool isLearnAsset,
                                                       std::optional<std::string> type,
                                                       std::optional<platform::Value> json,
                                                       std::int64_t participatedTime, std::function<void()> completion,
                                                       NUVPersistentStore& store = NUVPersistentStore::sharedStore());
    // The signed-in learner's records, earliest participation first; none without a signed-in
    // learner or when the fetch fails.
    static void submittedAssessmentsForCurrentUserCompletionHandler(
        std::function<void(const std::optional<Records>&)> completion,
        NUVPersistentStore& store = NUVPersistentStore::sharedStore());
    // Deletes every record with the record's learner, asset, principal asset and participation
    // time, and saves the main context.
    static void deleteSubmittedAssessmentsForCurrentUser(const std::shared_ptr<NUVAssesmentUserData>& record,
                                                         std::function<void()> completion,
                                                         NUVPersistentStore& store = NUVPersistentStore::sharedStore());
};

// The submitted assessments (NUVAssesmentUserData), in HistoryConfig.
[[nodiscard]] bool registerAssessmentEntities(platform::ManagedObjectModelBuilder& builder);

}  // namespace zova
