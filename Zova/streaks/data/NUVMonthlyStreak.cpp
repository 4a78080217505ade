/*
 * Imports a list of monthly streaks into records keyed by learner and program, then saves and
 * reports back. Each object's record is looked up or inserted first and filled second; an element
 * that is not a dictionary is passed over. The save and the completion come once, after the whole
 * list.
 */
#include "Zova/streaks/data/NUVMonthlyStreak.hpp"

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/internal/StreakFields.hpp"

namespace zova {

void NUVMonthlyStreak::saveMonthlyStreak(const platform::Array& streaks, const Context& context,
                                         NUVPersistentStore& store, const Context& saveContext,
                                         const std::function<void()>& completion) {
    if (auto learnerID = NUVAppSession::sharedSession().learnerID(); learnerID && context) {
        for (const platform::Value& element : streaks) {
            const platform::Dictionary* streak = element.dictionary();
            if (!streak) continue;
            NUVJSONFields fields(*streak);
            std::int64_t programID = fields.number("programId").value_or(0);
            auto record = context->firstOrInsert(learnerIDKey == streakfields::ownerOf(fields, *learnerID) &&
                                                 programIDKey == programID);
            if (!record) continue;  // a failed fetch imports nothing for the object
            // Must come before setProgramID: for an object without "programId" it clears the
            // program, and the 0 used for the lookup is then put back.
            record->updateWithJSON(*streak);
            // Kept under the key it was found by, so that the next reply finds it again.
            record->setProgramID(programID);
        }
    }
    if (saveContext) store.saveContext(saveContext);
    if (completion) completion();
}

// The learner changes only when the JSON names one, so a record just inserted keeps the learner it
// was looked up by.
void NUVMonthlyStreak::updateWithJSON(const platform::Dictionary& streak) {
    NUVJSONFields fields(streak);
    setComplete(fields.numberFlag("complete"));
    setCount(fields.number("count"));
    setDocType(fields.text("docType"));
    if (auto learner = fields.integer("learnerId")) setLearnerID(learner);
    if (auto modified = streakfields::modifiedDate(fields)) setModifiedDate(modified);
    setMaxCount(fields.number("maxCount"));
    setPrevCount(fields.number("prevCount"));
    setMonthOfTheYear(fields.number("monthOfTheYear"));
    setProgramID(fields.number("programId"));
    setTaskID(fields.number("taskId"));
}

}  // namespace zova
