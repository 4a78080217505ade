#pragma once
// One task of a learner's program: a piece of work between a start and an end date, pointing to
// learning entities. So far what the learn queries read; the program import completes it.

#include "Platform/store/ManagedObject.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/programs/data/NUVProgramCollection.hpp"

namespace zova {

class NUVProgramTask : public NUVProgramCollection {
    STORE_ENTITY(NUVProgramTask, NUVProgramCollection)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    // Milliseconds since 1970.
    STORE_ATTRIBUTE(Integer, startDate, setStartDate)
    STORE_ATTRIBUTE(Integer, endDate, setEndDate)
    STORE_ATTRIBUTE(Integer, ulmarTaskID, setUlmarTaskID)
    // As the back end sends them: dictionaries with "entityId" and "entityType".
    STORE_TRANSFORMABLE(entities, setEntities, "NUVArrayTransformer")
    STORE_TRANSFORMABLE(badgeIDs, setBadgeIDs, "NUVArrayTransformer")
    // The task's first section; the section does not point back.
    STORE_TO_ONE(NUVGuidedLearningSection, section, setSection, "", Nullify)
};

}  // namespace zova
