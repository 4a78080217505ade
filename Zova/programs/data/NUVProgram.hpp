#pragma once
// One program of one learner for one store, with its levels and tasks: the root of the program
// tree that the import builds from the back end's flat list of items, and the read-only queries
// the rest of the app asks instead of walking the relations.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Zova/programs/data/NUVProgramCollection.hpp"

namespace zova {

class NUVPersistentStore;
class NUVProgramHistory;
class NUVProgramLevel;
class NUVProgramLevelSection;
class NUVProgramSublevel;
class NUVProgramTask;
struct ComplianceActivity;
struct NUVLearnerProgram;

class NUVProgram : public NUVProgramCollection {
    STORE_ENTITY(NUVProgram, NUVProgramCollection)
    // Set once, from the session, when the record is inserted.
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    // The id the program endpoints and the persistence queries use.
    STORE_ATTRIBUTE(Integer, ulmarProgramID, setUlmarProgramID)
    STORE_ATTRIBUTE(Integer, storeTrelbyID, setStoreTrelbyID)
    // The level whose section the last import marked current. Reads as none once the level is gone.
    STORE_TO_ONE(NUVProgramLevel, currentLevel, setCurrentLevel, "", Nullify)
    STORE_TO_MANY(NUVProgramLevel, levels, "program", Cascade)
    STORE_TO_MANY(NUVProgramTask, tasks, "program", Cascade)
    STORE_ATTRIBUTE(Text, programStatus, setProgramStatus)
    STORE_ATTRIBUTE(Text, activityDescription, setActivityDescription)
    // The "badges" of the history reply, as received, and its kept items.
    STORE_ATTRIBUTE(Transformable, historyBadges, setHistoryBadges)
    STORE_TO_MANY(NUVProgramHistory, history, "program", Cascade)
    // "calendarTaskView" is exactly "MONTHLY".
    STORE_ATTRIBUTE(Boolean, isMonthlyCompliance, setIsMonthlyCompliance)
    STORE_ATTRIBUTE(Integer, optOutResourceID, setOptOutResourceID)
    STORE_ATTRIBUTE(Integer, optInTimestamp, setOptInTimestamp)
    STORE_ATTRIBUTE(Integer, optOutTimestamp, setOptOutTimestamp)
    STORE_ATTRIBUTE(Boolean, hideJourney, setHideJourney)
    // The level after the current one; none when that one is hidden.
    STORE_TO_ONE(NUVProgramLevel, nextLevel, setNextLevel, "", Nullify)
    // The current level's sections of type "MORE_RESOURCES" and "COURSES". Sections are tied to
    // their level by value, so deleting a level leaves them.
    STORE_TO_ONE(NUVProgramLevelSection, currentLevelResource, setCurrentLevelResource, "", Nullify)
    STORE_TO_ONE(NUVProgramLevelSection, currentLevelWorkshop, setCurrentLevelWorkshop, "", Nullify)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using LearnerPrograms = std::vector<std::shared_ptr<NUVLearnerProgram>>;
    // One call: the learner's program records in reply order; none without a learner. With a
    // failure (the stored programs could not be read) there is no list: nothing was changed.
    using ImportCompletion =
        std::function<void(const std::optional<LearnerPrograms>& programs, const std::optional<platform::Error>& failure)>;

    // Builds or updates the signed-in learner's program tree from the reply's items (the
    // dictionaries among them; other elements are ignored). Runs on the context's queue and
    // answers there; with a store, the context is saved first. Deletes levels and tasks the
    // programs no longer name, never a program.
    static void insertOrUpdatePrograms(const platform::Array& items, const Context& context, NUVPersistentStore* store,
                                       const ImportCompletion& completion);
    // Copies one "PROGRAM" item; a missing or mistyped value empties its attribute.
    void updateProgramDetails(const platform::Dictionary& item);
    // The levels whose position is one after the current level's (1 without a current level).
    std::vector<std::shared_ptr<NUVProgramLevel>> nextLevelCandidates(
        const std::vector<std::shared_ptr<NUVProgramLevel>>& levels) const;

    // Queries (NUVProgramQueries.cpp), on the queue of the program's context. The current level
    // and sublevel here are the ones flagged isCurrent, not the relations.
    [[nodiscard]] std::shared_ptr<NUVProgramSublevel> currentSublevel() const;
    // Not current, and after the current sublevel's position; no order.
    std::vector<std::shared_ptr<NUVProgramSublevel>> upcomingSublevels() const;
    // In staging, every task not marked invisible; otherwise the tasks active now. No order.
    [[nodiscard]] std::optional<std::vector<std::shared_ptr<NUVProgramTask>>> visibleTasks() const;
    bool hasComplianceTasks() const;
    // Opt-in programs show while the learner's opt-in is in force; leaving hides a program.
    bool isVisibleToLearner() const;
    // The learner-program summary ("ulmarProgramID", "storeTrelbyId", "title", "desc",
    // "isVisible", "sublevels"), from the currentLevel and currentSubLevel relations.
    platform::Dictionary learnerProgramDetails() const;
    // By displayPosition (unset as 0), ascending.
    static void tasksSortedByDisplayPosition(std::vector<std::shared_ptr<NUVProgramTask>>& tasks);

    // Compliance (NUVProgramCompliance.cpp), on the queue of the program's context; each reads the
    // signed-in learner's journey through the current level on the main context, and the clock.
    // The twelve periods from the compliance entry on (months when the first compliance task by
    // position is "MONTHLY", else quarters; a count of twelve does not tell the kind), the
    // monthly window moved on in steps of six months to hold the current month.
    std::vector<ComplianceActivity> complianceActivities() const;
    // Whether those periods are months: the rule complianceActivities decides by.
    bool hasMonthlyCompliancePeriods() const;
    // The later of the program entry and the journey's level entry, in milliseconds; 0 for none.
    std::int64_t complianceEntryTimestamp() const;
    // Calendar months added in the current calendar; now when it cannot make the date.
    static platform::Date dateByAddingMonths(std::int64_t months, platform::Date date);
    // The compliance task, lowest position first, starting in the date's month and ending after
    // the compliance entry.
    [[nodiscard]] std::shared_ptr<NUVProgramTask> complianceTaskForMonth(platform::Date date) const;
    // This month's compliance task while now is inside its window, ends included.
    [[nodiscard]] std::shared_ptr<NUVProgramTask> currentComplianceTask() const;
    // The calendar module's threshold of periods before this one each hold an open compliance
    // task, and this period's task is not completed.
    bool shouldShowComplianceWarning() const;
    // From the fifteenth day of this period, when its task is open and the last period's too.
    bool shouldShowMissedComplianceAlert() const;

    // Same recommendation ID and a store that is set and equal.
    static bool matchesRecommendationID(const NUVProgram& program, std::int32_t recommendationID, std::int64_t storeID);
    // The "TASK" item of the ID for the program: an item's store of 0 or below never matches, a
    // positive one must be the program's.
    static bool matchesTaskRecommendation(const platform::Dictionary& entry, std::int64_t recommendationID,
                                          const NUVProgram& program);
};

}  // namespace zova
