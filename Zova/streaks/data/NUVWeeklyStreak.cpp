/*
 * Fills the weekly streak record from a reply and derives its progress from the three stored
 * counts. Saving delegates to the shared fetch-or-insert, which calls updateWithJSON on the record
 * before the save.
 */
#include "Zova/streaks/data/NUVWeeklyStreak.hpp"

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/internal/StreakFields.hpp"

namespace zova {

void NUVWeeklyStreak::saveWeeklyStreak(const platform::Dictionary& streak, const Context& context,
                                       NUVPersistentStore& store, const Context& saveContext,
                                       const Completion& completion) {
    streakfields::saveLearnerRecord<NUVWeeklyStreak>(streak, context, store, saveContext, completion);
}

void NUVWeeklyStreak::updateWithJSON(const platform::Dictionary& streak) {
    NUVJSONFields fields(streak);
    setComplete(fields.numberFlag("complete"));
    setCount(fields.number("count"));
    setDocType(fields.text("docType"));
    // The learner is the key the record is looked up by, so it is replaced only by a usable value
    // and not cleared like the other fields.
    if (auto learner = fields.integer("learnerId")) setLearnerID(learner);
    setMaxCount(fields.number("maxCount"));
    if (auto modified = streakfields::modifiedDate(fields)) setModifiedDate(modified);
    setPrevCount(fields.number("prevCount"));
    setPrincipalAssetIds(streakfields::numberList(fields, "principalAssetIds"));
    setWeekOfTheYear(fields.number("weekOfTheYear"));
}

WeeklyStreakProgress NUVWeeklyStreak::progressValue() const {
    auto max = maxCount(), previous = prevCount(), current = count();
    // Unset counts do not equal 0, so this needs three stored zeros. Beyond it, a streak is lost
    // only with a maximum of at least 1 and a count of 0: 5, 3, 0 is lost, while 0, 2, 0 is
    // active.
    if (max == 0 && previous == 0 && current == 0) return WeeklyStreakProgress::notStarted;
    if (!max || *max < 1) return WeeklyStreakProgress::active;
    if (!current || *current != 0) return WeeklyStreakProgress::active;
    return WeeklyStreakProgress::lost;
}

}  // namespace zova
