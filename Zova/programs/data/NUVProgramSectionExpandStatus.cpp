/*
 * Translates between a list of activity kinds and the five stored section flags, and keeps the
 * learner's record of them up to date. One table pairs each kind with its getter and setter, and
 * both directions loop over it, so reading and writing can't disagree about which flag belongs to
 * which kind. The static entry point finds or inserts the record, has it rewritten and then saves.
 */
#include "Zova/programs/data/NUVProgramSectionExpandStatus.hpp"

#include <algorithm>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/programs/data/ProgramDashboardValues.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

using Flag = std::optional<bool> (NUVProgramSectionExpandStatus::*)() const;
using SetFlag = void (NUVProgramSectionExpandStatus::*)(std::optional<bool>);
// Holds pointers to member functions, which the loops call on the record at hand.
struct SectionFlag {
    NUVActivityType::Case kind;
    Flag flag;
    SetFlag set;
};

// The order of the rows is the order in which programSectionStatus() returns the kinds. A new
// section needs a row here to be both read and written.
const SectionFlag sectionFlags[] = {
    {NUVActivityType::Case::listTasks, &NUVProgramSectionExpandStatus::isListTaskOpen,
     &NUVProgramSectionExpandStatus::setIsListTaskOpen},
    {NUVActivityType::Case::calendarTasks, &NUVProgramSectionExpandStatus::isMonthlyTaskOpen,
     &NUVProgramSectionExpandStatus::setIsMonthlyTaskOpen},
    {NUVActivityType::Case::otherTasks, &NUVProgramSectionExpandStatus::isOtherTaskOpen,
     &NUVProgramSectionExpandStatus::setIsOtherTaskOpen},
    {NUVActivityType::Case::resources, &NUVProgramSectionExpandStatus::isResourcesOpen,
     &NUVProgramSectionExpandStatus::setIsResourcesOpen},
    {NUVActivityType::Case::workshops, &NUVProgramSectionExpandStatus::isWorkShopOpen,
     &NUVProgramSectionExpandStatus::setIsWorkShopOpen},
};

}  // namespace

std::vector<NUVActivityType> NUVProgramSectionExpandStatus::programSectionStatus() const {
    std::vector<NUVActivityType> kinds;
    for (const SectionFlag& entry : sectionFlags)
        if ((this->*entry.flag)() == true) kinds.push_back(NUVActivityType::ofCase(entry.kind));
    return kinds;
}

// Replaces the whole state: a kind absent from the list has its flag set to false, and a repeated
// kind changes nothing.
void NUVProgramSectionExpandStatus::updateExpandStatus(const std::vector<NUVActivityType>& kinds, std::int64_t programID,
                                                       std::int64_t learnerID) {
    setLearnerID(learnerID);
    setProgramId(programID);
    for (const SectionFlag& entry : sectionFlags) {
        NUVActivityType key = NUVActivityType::ofCase(entry.kind);
        (this->*entry.set)(std::find(kinds.begin(), kinds.end(), key) != kinds.end());
    }
}

void NUVProgramSectionExpandStatus::createOrUpdateExpandStatus(const std::vector<NUVActivityType>& kinds,
                                                               std::optional<std::int64_t> programID,
                                                               const Context& context, NUVPersistentStore& store,
                                                               const Context& saveContext) {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (context && learnerID && programID) {
        auto found = context->first(NUVProgramSectionExpandStatus::programIdKey == *programID &&
                                    NUVProgramSectionExpandStatus::learnerIDKey == *learnerID);
        // The lookup result has two layers. An empty outer one skips the write, so no second
        // record is inserted on an unanswered lookup; a null record inside means none exists yet
        // and one is inserted.
        if (found) {
            auto record = *found ? *found : context->insert<NUVProgramSectionExpandStatus>();
            if (record) record->updateExpandStatus(kinds, *programID, *learnerID);
        }
    }
    store.saveContext(saveContext);
}

}  // namespace zova
