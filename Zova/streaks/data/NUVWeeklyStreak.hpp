#pragma once
// The learner's weekly streak: one record per learner, overwritten by each period's reply.

#include <cstdint>
#include <functional>
#include <memory>

#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObject.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVPersistentStore;

enum class WeeklyStreakProgress { notStarted = 0, active = 1, lost = 2 };

class NUVWeeklyStreak : public platform::ManagedObject {
    STORE_ENTITY(NUVWeeklyStreak, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Integer, weekOfTheYear, setWeekOfTheYear)
    STORE_ATTRIBUTE(Integer, count, setCount)
    STORE_ATTRIBUTE(Integer, prevCount, setPrevCount)
    STORE_ATTRIBUTE(Integer, maxCount, setMaxCount)
    STORE_ATTRIBUTE(Boolean, complete, setComplete)
    STORE_ATTRIBUTE(Transformable, principalAssetIds, setPrincipalAssetIds)
    STORE_ATTRIBUTE(Text, docType, setDocType)
    STORE_ATTRIBUTE(Integer, modifiedDate, setModifiedDate)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Completion = std::function<void(const std::shared_ptr<NUVWeeklyStreak>& streak)>;

    // On the context's queue: the learner's one record (its integer "learnerId", else the signed-in
    // learner; found, or inserted with that learner) takes the object; the save context is saved
    // through the store and the completion gets the record, or none without a signed-in learner or
    // when the lookup fails.
    static void saveWeeklyStreak(const platform::Dictionary& streak, const Context& context, NUVPersistentStore& store,
                                 const Context& saveContext, const Completion& completion);
    // Numbers when numbers (booleans count), texts when texts, number lists when lists of numbers,
    // else cleared; "learnerId" only as an integer and "modifiedDate" only from 1 on, else they stay.
    void updateWithJSON(const platform::Dictionary& streak);
    WeeklyStreakProgress progressValue() const;
};

}  // namespace zova
