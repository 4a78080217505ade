#pragma once
// The learner's progress through one level of one program as the back end records it: entry,
// current sublevel, reset time and the completed tasks, workshops and sublevel contents. One
// record per (programId, levelId, learnerID); the store is not part of the identity. Imports
// update records and never delete one.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObject.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVPersistentStore;

class NUVProgramLevelJourney : public platform::ManagedObject {
    STORE_ENTITY(NUVProgramLevelJourney, platform::ManagedObject)
    STORE_ATTRIBUTE(Boolean, current, setCurrent)
    STORE_ATTRIBUTE(Integer, currentSublevelId, setCurrentSublevelId)
    STORE_ATTRIBUTE(Integer, levelEntryDate, setLevelEntryDate)
    STORE_ATTRIBUTE(Integer, order, setOrder)
    STORE_ATTRIBUTE(Integer, programId, setProgramId)
    STORE_ATTRIBUTE(Integer, resetDate, setResetDate)
    STORE_ATTRIBUTE(Integer, storeId, setStoreId)
    // Any JSON value as received ("sublevelContentCompletions", "taskCompletions",
    // "workshopCompletions"); readers of the task completions take a list of objects with "id".
    STORE_ATTRIBUTE(Transformable, subLevelContentCompletions, setSubLevelContentCompletions)
    STORE_ATTRIBUTE(Transformable, tasksCompletions, setTasksCompletions)
    STORE_ATTRIBUTE(Transformable, workshopCompletions, setWorkshopCompletions)
    // From the session, not the reply.
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Integer, levelId, setLevelId)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Journeys = std::vector<std::shared_ptr<NUVProgramLevelJourney>>;
    // Called once, on the context's queue: the records in reply order (an object whose lookup
    // failed is left out); none without a learner.
    using ImportCompletion = std::function<void(const std::optional<Journeys>& journeys)>;

    // On the context's queue. Each object is found again by its "programId" and "levelId" (0 when
    // missing or not a number) and the learner, and keeps that key: an object without an id
    // fills the record it was looked up by, so the next import finds it again. With a store, the
    // context is saved before the completion (also without a learner).
    static void insertOrUpdateJourneys(const platform::Array& journeys, const Context& context, NUVPersistentStore* store,
                                       const ImportCompletion& completion);
    // Rewrites every attribute from the object (a missing or mistyped value empties it).
    void updateWithJSON(const platform::Dictionary& journey, std::int64_t learnerID);
};

}  // namespace zova
