/*
 * Stores the journey objects of a reply under a key of program, level and learner. Each object is
 * found or inserted by that key, its attributes are rewritten, and the key is then written again
 * on top. The context is saved once, after the loop, and the completion receives the records.
 */
#include "Zova/programs/data/NUVProgramLevelJourney.hpp"

#include <string_view>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/programs/data/internal/ProgramFields.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

using Journey = NUVProgramLevelJourney;

}  // namespace

void NUVProgramLevelJourney::insertOrUpdateJourneys(const platform::Array& journeys, const Context& context,
                                                    NUVPersistentStore* store, const ImportCompletion& completion) {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    // Without a learner there is no key to store under. The completion still runs and gets no list
    // at all, which a caller can tell from the empty list that an empty reply gives.
    if (!learnerID || !context) {
        if (store && context) store->saveContext(context);
        if (completion) completion(std::nullopt);
        return;
    }
    Journeys imported;
    for (const platform::Value& element : journeys) {
        const platform::Dictionary* journey = element.dictionary();
        if (!journey) continue;
        NUVJSONFields fields(*journey);
        std::int64_t programID = fields.number("programId").value_or(0);
        std::int64_t levelID = fields.number("levelId").value_or(0);
        // The fetch sees the records this run inserted, so one key gives one record.
        auto record = context->firstOrInsert(Journey::programIdKey == programID && Journey::levelIdKey == levelID &&
                                             Journey::learnerIDKey == *learnerID);
        if (!record) continue;
        record->updateWithJSON(*journey, *learnerID);
        // updateWithJSON has just written the IDs as sent, empty when missing. An object without a
        // "programId" and with level 5 was looked up as (0, 5), and these two lines restore that
        // key. In the opposite order the 0 would be lost and the next lookup would miss the
        // record.
        record->setProgramId(programID);
        record->setLevelId(levelID);
        imported.push_back(std::move(record));
    }
    if (store) store->saveContext(context);
    if (completion) completion(imported);
}

void NUVProgramLevelJourney::updateWithJSON(const platform::Dictionary& journey, std::int64_t learnerID) {
    NUVJSONFields fields(journey);
    setLearnerID(learnerID);
    setCurrent(fields.numberFlag("current"));
    setCurrentSublevelId(fields.number("currentSublevelId"));
    setLevelEntryDate(fields.number("levelEntryDate"));
    setOrder(fields.number("order"));
    setProgramId(fields.number("programId"));
    setResetDate(fields.number("resetDate"));
    setStoreId(fields.number("storeId"));
    setSubLevelContentCompletions(programfields::anyValue(fields, "sublevelContentCompletions"));
    setTasksCompletions(programfields::anyValue(fields, "taskCompletions"));
    setWorkshopCompletions(programfields::anyValue(fields, "workshopCompletions"));
    setLevelId(fields.number("levelId"));
}

}  // namespace zova
