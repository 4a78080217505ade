#pragma once
// Which task sections of a program's dashboard a learner left expanded: one flag per section
// kind, one record per (programId, learnerID), kept so by looking up before inserting.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/store/ManagedObject.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVActivityType;
class NUVPersistentStore;

class NUVProgramSectionExpandStatus : public platform::ManagedObject {
    STORE_ENTITY(NUVProgramSectionExpandStatus, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, programId, setProgramId)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Boolean, isListTaskOpen, setIsListTaskOpen)
    STORE_ATTRIBUTE(Boolean, isMonthlyTaskOpen, setIsMonthlyTaskOpen)
    STORE_ATTRIBUTE(Boolean, isOtherTaskOpen, setIsOtherTaskOpen)
    STORE_ATTRIBUTE(Boolean, isResourcesOpen, setIsResourcesOpen)
    STORE_ATTRIBUTE(Boolean, isWorkShopOpen, setIsWorkShopOpen)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;

    // The expanded kinds (empty payloads) in the fixed order list, calendar, other, resources,
    // workshops; an unset flag is false.
    std::vector<NUVActivityType> programSectionStatus() const;
    // Writes all seven attributes: a flag is true when the list holds its kind with an empty
    // payload.
    void updateExpandStatus(const std::vector<NUVActivityType>& kinds, std::int64_t programID, std::int64_t learnerID);
    // On the context's queue: the signed-in learner's record of the program, found or inserted,
    // rewritten; then the save context is saved through the store, on every path (without a
    // learner, a program id or a readable record nothing is written).
    static void createOrUpdateExpandStatus(const std::vector<NUVActivityType>& kinds, std::optional<std::int64_t> programID,
                                           const Context& context, NUVPersistentStore& store, const Context& saveContext);
};

}  // namespace zova
