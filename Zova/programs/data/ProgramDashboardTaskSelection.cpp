// Which of the program's tasks the dashboard lists: those the journey records as done, those still
// open for the current sublevel, and whether a calendar task of this month is open.

#include <algorithm>

#include "Platform/foundation/Calendar.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevelJourney.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/data/ProgramDashboardDataController.hpp"
#include "Zova/programs/data/internal/DashboardRules.hpp"
#include "Zova/programs/data/internal/ProgramFields.hpp"

namespace zova {

namespace {

using Tasks = ProgramDashboardDataController::Tasks;

// The open or available tasks that pass the test, in display order.
template <class Keep>
Tasks availableInOrder(const std::optional<Tasks>& list, std::int64_t sublevelID, Keep keep) {
    Tasks kept;
    // A missing task list gives the same empty result as a list without matches.
    if (!list) return kept;
    for (const auto& task : *list)
        if (keep(*task) && dashboardrules::hasEntities(*task) &&
            ProgramDashboardDataController::isTaskAvailable(*task, sublevelID))
            kept.push_back(task);
    // This sorts the copied list of pointers; programTaskList keeps its own order.
    NUVProgram::tasksSortedByDisplayPosition(kept);
    return kept;
}

}  // namespace

// Joins two sources: the journey says which IDs of the kind are done, and the program's list
// supplies the tasks. Either one missing gives an empty result.
Tasks ProgramDashboardDataController::completedTasks(const NUVActivityType& kind) const {
    Tasks done;
    const platform::Array* completions =
        currentLevelJourney ? programfields::dictionariesOnly(currentLevelJourney->tasksCompletions()) : nullptr;
    if (!completions || !programTaskList) return done;
    std::vector<std::int64_t> IDs;
    for (const platform::Value& element : *completions) {
        const platform::Dictionary& completion = *element.dictionary();
        auto type = completion["taskType"].textValue();
        // The kind must match here as well as on the task below, so a completion recorded under
        // another kind does not mark a task that has the same ID.
        if (!type || dashboardrules::lowercased(*type) != kind.text()) continue;
        if (auto ID = NUVJSONFields::integerOf(completion["id"])) IDs.push_back(*ID);
    }
    // Walking the program's list rather than the completions keeps its order and yields a task
    // once even when it was completed twice. Completions whose task is not in the list are
    // dropped.
    for (const auto& task : *programTaskList)
        if (dashboardrules::isOfKind(*task, kind) &&
            std::find(IDs.begin(), IDs.end(), task->ulmarTaskID().value_or(-1)) != IDs.end())
            done.push_back(task);
    return done;
}

// A task whose completion is not set counts as open. Since completed tasks are rejected here, the
// allowance in isTaskAvailable for completed tasks that are over has no effect on this list.
Tasks ProgramDashboardDataController::tasksForCurrentSublevel(const NUVActivityType& kind) const {
    return availableInOrder(programTaskList, currentSublevelID(), [&](const NUVProgramTask& task) {
        return dashboardrules::isOfKind(task, kind) && task.completed() != true;
    });
}

// Completed tasks are kept, including those already over, so that buildProgramLevelActivities can
// count them against the whole list.
Tasks ProgramDashboardDataController::otherTasksForCurrentSublevel() const {
    NUVActivityType other = NUVActivityType::otherTasks();
    return availableInOrder(programTaskList, currentSublevelID(),
                            [&](const NUVProgramTask& task) { return dashboardrules::isOfKind(task, other); });
}

bool ProgramDashboardDataController::isTaskAvailable(const NUVProgramTask& task, std::int64_t sublevelID) {
    std::int64_t now = NUVDateAdditions::currentTimeInMilliseconds();
    // A task without a start date counts as started.
    if (task.startDate().value_or(0) > now) return false;
    // A missing end date counts as over, so such a task is available just when completed. The end
    // itself is still inside: with an end of 1000, a task is open at 1000 and over at 1001.
    bool over = !task.endDate() || *task.endDate() < now;
    if (over && task.completed() != true) return false;
    const auto& associated = task.associatedSublevelIds();
    const platform::Array* IDs = associated ? associated->array() : nullptr;
    // No list, or an empty one, means the task belongs to every sublevel.
    if (!IDs || IDs->empty()) return true;
    return std::any_of(IDs->begin(), IDs->end(), [&](const platform::Value& ID) {
        // Stored IDs are read as floating-point numbers, so the sublevel's ID is converted for the
        // comparison; elements that are not numbers match nothing.
        auto number = ID.numberValue();
        return number && *number == static_cast<double>(sublevelID);
    });
}

bool ProgramDashboardDataController::hasCurrentCalendarTask() const {
    if (!programTaskList) return false;
    // Raw server times against now, unlike the compliance rules, which shift them by the zone.
    auto now = static_cast<double>(NUVDateAdditions::currentTimeInMilliseconds());
    // The month is a bare number without a year; the date window below is what rules out a task of
    // the same month in another year.
    int month = platform::Calendar::current().component(platform::Calendar::Unit::Month, platform::Clock::shared().now());
    NUVActivityType calendar = NUVActivityType::calendarTasks();
    return std::any_of(programTaskList->begin(), programTaskList->end(), [&](const auto& task) {
        // Missing values rule a task out: no month counts as 0, which matches no month from 1 to
        // 12, and no end date counts as 0, which lies before now. A missing start date passes.
        return dashboardrules::isOfKind(*task, calendar) && task->calendarTaskMonth().value_or(0) == month &&
               static_cast<double>(task->startDate().value_or(0)) <= now &&
               static_cast<double>(task->endDate().value_or(0)) >= now && dashboardrules::hasEntities(*task);
    });
}

}  // namespace zova
