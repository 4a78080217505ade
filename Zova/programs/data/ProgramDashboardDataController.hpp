#pragma once
// The view model of one program's dashboard and of the For You progress card: plain values made
// from the program's stored records (overview, progress, streak, further resources, task lists and
// the current level's activity groups with its completed fraction). It only reads; main thread,
// one call at a time, with objects of the store's main context.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Zova/programs/data/ProgramDashboardValues.hpp"

namespace platform {
class ManagedObject;
}

namespace zova {

class NUVMonthlyStreak;
class NUVProgram;
class NUVProgramLevel;
class NUVProgramLevelJourney;
class NUVProgramSectionExpandStatus;
class NUVProgramSublevel;
class NUVProgramTask;
class NUVStreakLevel;

class ProgramDashboardDataController {
public:
    using Task = std::shared_ptr<NUVProgramTask>;
    using Tasks = std::vector<Task>;
    using Sublevels = std::vector<std::shared_ptr<NUVProgramSublevel>>;

    static constexpr const char* StreakTitleKey = "VST.PROGRAM.QWD.MONTHLYACTIVITY.TITLE";
    static constexpr const char* DueTextKey = "NUV.PROGRAM.DUE.TEXT";

    ProgramDashboardDataController(std::shared_ptr<NUVProgram> program, std::shared_ptr<NUVProgramLevelJourney> journey,
                                   std::shared_ptr<NUVProgramSublevel> currentSubLevel, Sublevels futureSubLevels,
                                   std::optional<Tasks> programTaskList);

    std::shared_ptr<NUVProgram> program;
    std::shared_ptr<NUVProgramLevelJourney> currentLevelJourney;
    std::shared_ptr<NUVProgramSublevel> currentSubLevel;
    Sublevels futureSubLevels;
    std::optional<Tasks> programTaskList;
    // Written only by buildProgramLevelActivities.
    std::vector<ProgramLevelActivity> programLevelActivities;
    float currentLevelProgress = 0;
    std::shared_ptr<NUVStreakLevel> streakLevel;
    std::shared_ptr<NUVMonthlyStreak> monthlyStreak;
    // Carried for the dashboard; nothing here reads it.
    std::shared_ptr<NUVProgramSectionExpandStatus> programSectionExpandStatus;

    // The program's next level unless it is hidden.
    std::shared_ptr<NUVProgramLevel> visibleNextLevel() const;
    bool isLastLevel() const;
    ProgramOverview programOverview() const;
    // After buildProgramLevelActivities.
    ProgramProgress programProgress() const;
    // The first other-tasks group's total less its completed; 0 without one.
    std::int64_t remainingOtherTaskCount() const;
    ProgramStreak programStreak() const;
    // The current level's further resources that resolve to a stored collection or asset record.
    std::vector<ProgramMoreResources> moreResources() const;
    // "RECOMMENDATION", "COLLECTION", "WRAPPER": the learner's collection record; "ASSET",
    // "COURSE": the asset record; exact upper case; none otherwise.
    static std::shared_ptr<platform::ManagedObject> fetchLearnItem(std::int64_t entityID, const std::string& entityType);

    // The level's activity groups and completed fraction (ProgramDashboardLevelActivities.cpp).
    void buildProgramLevelActivities();
    std::vector<ProgramActivityDetail> workshopActivityDetails() const;

    // Task selection (ProgramDashboardTaskSelection.cpp); the kind's payload plays no part.
    // The tasks of the kind the journey records as done, in list order.
    Tasks completedTasks(const NUVActivityType& kind) const;
    // The open tasks of the kind with entities, available for the current sublevel, by position.
    Tasks tasksForCurrentSublevel(const NUVActivityType& kind) const;
    // The same for "other" tasks, completed ones included.
    Tasks otherTasksForCurrentSublevel() const;
    // A calendar task of this month number whose raw window holds now and that has entities.
    bool hasCurrentCalendarTask() const;
    // Started, not over unless completed, and of the sublevel (or of every sublevel).
    static bool isTaskAvailable(const NUVProgramTask& task, std::int64_t sublevelID);

private:
    std::int64_t currentSublevelID() const;
};

}  // namespace zova
