#pragma once
// The learner's monthly streak in one program, as the back end's monthly-streak list gives it:
// one record per learner and program.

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

class NUVMonthlyStreak : public platform::ManagedObject {
    STORE_ENTITY(NUVMonthlyStreak, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Integer, programID, setProgramID)
    STORE_ATTRIBUTE(Integer, taskID, setTaskID)
    STORE_ATTRIBUTE(Integer, monthOfTheYear, setMonthOfTheYear)
    STORE_ATTRIBUTE(Integer, count, setCount)
    STORE_ATTRIBUTE(Integer, prevCount, setPrevCount)
    STORE_ATTRIBUTE(Integer, maxCount, setMaxCount)
    STORE_ATTRIBUTE(Boolean, complete, setComplete)
    STORE_ATTRIBUTE(Text, docType, setDocType)
    STORE_ATTRIBUTE(Integer, modifiedDate, setModifiedDate)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;

    // On the context's queue: each object updates the record of its learner (its integer
    // "learnerId", else the signed-in learner) and its "programId" (0 when missing or not a
    // number), or a new one, which keeps the learner and the program it was looked up by. Then the
    // save context is saved through the store and the completion called, also without a signed-in
    // learner (then nothing is imported).
    static void saveMonthlyStreak(const platform::Array& streaks, const Context& context, NUVPersistentStore& store,
                                  const Context& saveContext, const std::function<void()>& completion);
    // Numbers are taken when they are numbers (booleans count), texts when texts, else cleared;
    // "learnerId" only as an integer and "modifiedDate" only from 1 on, else they stay.
    void updateWithJSON(const platform::Dictionary& streak);
};

}  // namespace zova
