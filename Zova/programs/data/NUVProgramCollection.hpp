#pragma once
// The catalogue attributes programs, tasks and sublevels share; no record of the base alone is
// made. So far what the learn queries read; the program import completes it.

#include "Platform/store/ManagedObject.hpp"

namespace zova {

class NUVProgramCollection : public platform::ManagedObject {
    STORE_ENTITY(NUVProgramCollection, platform::ManagedObject)
    STORE_ATTRIBUTE(Boolean, completed, setCompleted)
    STORE_ATTRIBUTE(Integer, expirationDate, setExpirationDate)
    STORE_ATTRIBUTE(Integer, principalID, setPrincipalID)
    STORE_ATTRIBUTE(Integer, modifiedDate, setModifiedDate)
    STORE_ATTRIBUTE(Text, partNumber, setPartNumber)
    // "PROGRAM", "TASK" or "SUBLEVEL".
    STORE_ATTRIBUTE(Text, recommedationtype, setRecommedationtype)
    STORE_ATTRIBUTE(Integer, recommendationID, setRecommendationID)
    STORE_ATTRIBUTE(Text, title, setTitle)
};

}  // namespace zova
