// The current level's activity groups (task modules, resources, workshops) and the level's
// completed fraction.

#include <algorithm>
#include <limits>

#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramLevelJourney.hpp"
#include "Zova/programs/data/NUVProgramLevelSection.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/data/ProgramDashboardDataController.hpp"
#include "Zova/programs/data/internal/DashboardRules.hpp"
#include "Zova/programs/data/internal/ProgramFields.hpp"

namespace zova {

namespace {

using Case = NUVActivityType::Case;
using programfields::dictionariesOnly;

// Counts come from stored numbers: a sum stops at the largest count instead of wrapping.
std::int64_t cappedSum(std::int64_t a, std::int64_t b) {
    // Each bound is tested by subtracting first, so the check itself cannot overflow. With a at
    // the maximum less 1 and b = 5, a is above top - 5 and the result is top; ordinary values such
    // as 4 and 5 fall through to a plain 9.
    constexpr auto top = std::numeric_limits<std::int64_t>::max();
    constexpr auto bottom = std::numeric_limits<std::int64_t>::min();
    if (b > 0 && a > top - b) return top;
    if (b < 0 && a < bottom - b) return bottom;
    return a + b;
}

// Matches by prefix after lowercasing, so "ListTasks" becomes "listtasks" and starts with "list".
// The prefixes are the texts of NUVActivityType; a type that starts with none of them, the
// singular "workshop" included, gives unknown.
Case moduleKind(const std::string& type) {
    std::string lower = dashboardrules::lowercased(type);
    for (Case kind : {Case::listTasks, Case::calendarTasks, Case::otherTasks, Case::workshops, Case::resources})
        if (lower.rfind(NUVActivityType::ofCase(kind).text(), 0) == 0) return kind;
    return Case::unknown;
}

// Counts records, not distinct tasks, so two completions of one task count twice. Unlike
// moduleKind, the whole lowercased text must equal the kind's text. Elements are dereferenced as
// dictionaries untested, so callers pass a list that went through dictionariesOnly.
std::int64_t completionsOfKind(const platform::Array* completions, const NUVActivityType& kind) {
    if (!completions) return 0;
    return std::count_if(completions->begin(), completions->end(), [&](const platform::Value& completion) {
        auto type = (*completion.dictionary())["taskType"].textValue();
        return type && dashboardrules::lowercased(*type) == kind.text();
    });
}

// The title of a guided-learning or learn-asset record; none for any other object.
std::optional<std::string> learnItemTitle(const std::shared_ptr<platform::ManagedObject>& item, bool& isLearnItem,
                                          std::optional<bool>& isCompleted) {
    // The flag is separate from the title because a learn record without metadata returns no title
    // and is still a learn item. Callers must test the flag, not the title. For other objects
    // isCompleted is left as the caller set it.
    isLearnItem = false;
    if (auto collection = std::dynamic_pointer_cast<NUVGuidedLearningUserData>(item)) {
        isLearnItem = true;
        isCompleted = collection->isCompleted();
        auto meta = collection->guidedLearningMetaData();
        return meta ? std::optional<std::string>(meta->title()) : std::nullopt;
    }
    if (auto asset = std::dynamic_pointer_cast<NUVLearnAssetUserData>(item)) {
        isLearnItem = true;
        isCompleted = asset->isCompleted();
        auto meta = asset->metaData();
        return meta ? std::optional<std::string>(meta->title()) : std::nullopt;
    }
    return std::nullopt;
}

// The row's kind has no payload of its own; it just names the kind of group the row belongs to.
ProgramActivityDetail rowOf(std::string name, bool completed, const platform::Dictionary& entity,
                            std::shared_ptr<platform::ManagedObject> item, Case kind) {
    ProgramActivityDetail row;
    row.activityName = std::move(name);
    row.isCompleted = completed;
    row.entity = entity;
    row.managedObject = std::move(item);
    row.activityType = NUVActivityType::ofCase(kind);
    return row;
}

// Null means either that the entity holds no usable reference or that the fetch found no record;
// callers treat both alike.
std::shared_ptr<platform::ManagedObject> resolve(const platform::Dictionary& entity) {
    auto reference = dashboardrules::referenceOf(entity);
    return reference ? ProgramDashboardDataController::fetchLearnItem(reference->ID, reference->type) : nullptr;
}

// A completed content of a passed sublevel: a row unless it resolves to another kind of object.
std::optional<ProgramActivityDetail> passedContentRow(const platform::Dictionary& content) {
    auto item = resolve(content);
    // Content that no longer resolves keeps its row, with the title stored in the journey and no
    // object behind it, so finished work still counts.
    if (!item) return rowOf(content["entityTitle"].textValue().value_or(""), true, content, nullptr, Case::resources);
    bool isLearnItem = false;
    std::optional<bool> completed;
    auto title = learnItemTitle(item, isLearnItem, completed);
    if (!isLearnItem) return std::nullopt;
    // The row is marked completed because the journey lists it as such; the record's own
    // completion flag is read above but plays no part.
    return rowOf(title.value_or(""), true, content, item, Case::resources);
}

}  // namespace

// Rebuilds the list from the stored records in a fixed order: task groups, resources, workshops.
// The fraction at the end is summed over the finished list, so a new kind of group must be added
// before that step to count. Repeated calls replace the earlier result.
void ProgramDashboardDataController::buildProgramLevelActivities() {
    programLevelActivities.clear();
    auto level = program ? program->currentLevel() : nullptr;

    // Task groups, from the level's modules.
    const platform::Array* modules = level ? dictionariesOnly(level->taskModules()) : nullptr;
    if (modules && !modules->empty()) {
        const platform::Array* completions =
            currentLevelJourney ? dictionariesOnly(currentLevelJourney->tasksCompletions()) : nullptr;
        // Sorting pointers leaves the stored array untouched and copies no dictionaries. The
        // pointers lead into that array, so they are valid just as long as it is.
        std::vector<const platform::Dictionary*> ordered;
        for (const platform::Value& module : *modules) ordered.push_back(module.dictionary());
        // The sort is stable: modules with equal positions keep their stored order, and one
        // without a position counts as 0.
        std::stable_sort(ordered.begin(), ordered.end(), [](const auto* a, const auto* b) {
            return NUVJSONFields::integerOf((*a)["displayPosition"]).value_or(0) <
                   NUVJSONFields::integerOf((*b)["displayPosition"]).value_or(0);
        });
        for (const platform::Dictionary* module : ordered) {
            auto type = (*module)["moduleType"].textValue();
            if (!type) continue;
            Case kind = moduleKind(*type);
            ProgramLevelActivity group;
            std::int64_t required = NUVJSONFields::integerOf((*module)["requiredCount"]).value_or(0);
            group.title = (*module)["moduleCategoryTitle"].textValue();
            group.itemTitle = (*module)["moduleCategoryItem"].textValue();
            // List and calendar groups take their counts from the journey's completions, while the
            // other kinds below count the tasks themselves.
            if (kind == Case::listTasks || kind == Case::calendarTasks) {
                NUVActivityType key = NUVActivityType::ofCase(kind);
                std::int64_t done = completionsOfKind(completions, key);
                if (kind == Case::listTasks) {
                    // A list module that requires nothing gives no group, even when tasks of the
                    // kind were done.
                    if (required <= 0) continue;
                    // This holds the done tasks still found in programTaskList, so it can be
                    // shorter than the count in done, which comes from the journey's records
                    // alone.
                    group.taskType = NUVActivityType::listTasks(completedTasks(key));
                    group.availableTasks = tasksForCurrentSublevel(key);
                } else {
                    // A calendar module that requires nothing is still shown while a calendar task
                    // of this month is open; a negative requirement drops it.
                    if (required < 0 || (required == 0 && !hasCurrentCalendarTask())) continue;
                    group.taskType = NUVActivityType::calendarTasks(completedTasks(key));
                }
                // Work beyond the requirement raises the total, so completed never exceeds it: 3
                // required and 5 done gives 5 of 5, 3 required and 1 done gives 1 of 3.
                group.totalCount = std::max(required, done);
                group.completedCount = done;
            } else {
                // Workshops, resources and unknown modules list the other tasks too.
                Tasks tasks = otherTasksForCurrentSublevel();
                // Each module that reaches this branch gets the same task list, and none gets a
                // group when that list is empty.
                if (tasks.empty()) continue;
                group.totalCount = static_cast<std::int64_t>(tasks.size());
                group.completedCount =
                    std::count_if(tasks.begin(), tasks.end(), [](const auto& task) { return task->completed() == true; });
                // The tasks are moved into the group last, since the total and the completed count
                // above are read from the same list.
                group.taskType = NUVActivityType::otherTasks(std::move(tasks));
            }
            // For the other tasks this is the module's own number, independent of the total, and
            // may be zero or less; the fraction below skips such groups.
            group.requiredForCompletion = required;
            programLevelActivities.push_back(std::move(group));
        }
    }

    // Resources: what passed sublevels completed, the current sublevel's content, and the
    // counts of the sublevels ahead.
    std::vector<std::int64_t> futureIDs;
    // Null sublevels and those without an ID are left out here; the IDs serve to tell passed
    // sublevels from those ahead.
    for (const auto& sublevel : futureSubLevels)
        if (sublevel && sublevel->ulmarSublevelID()) futureIDs.push_back(*sublevel->ulmarSublevelID());
    auto currentID = currentSubLevel ? currentSubLevel->ulmarSublevelID() : std::nullopt;
    std::int64_t past = 0;
    NUVActivityType::Details rows;
    const platform::Array* contentCompletions =
        currentLevelJourney ? dictionariesOnly(currentLevelJourney->subLevelContentCompletions()) : nullptr;
    if (contentCompletions)
        for (const platform::Value& element : *contentCompletions) {
            const platform::Dictionary& entry = *element.dictionary();
            auto ID = entry["id"].numberValue();
            if (!ID) continue;
            bool ahead = std::any_of(futureIDs.begin(), futureIDs.end(),
                                     [&](std::int64_t future) { return static_cast<double>(future) == *ID; });
            // What is neither ahead nor current counts as passed. The current sublevel is counted
            // from its own entities below and those ahead by their requirement, so taking their
            // completions here would count them twice.
            if (ahead || (currentID && static_cast<double>(*currentID) == *ID)) continue;
            const platform::Array* contents = dictionariesOnly(entry["completedContents"]);
            if (!contents) continue;
            for (const platform::Value& content : *contents)
                if (auto row = passedContentRow(*content.dictionary())) {
                    // One row is added for each unit of past, so content that passedContentRow
                    // rejects appears in neither.
                    rows.push_back(std::move(*row));
                    ++past;
                }
        }
    std::int64_t currentTotal = 0;
    std::int64_t currentDone = 0;
    if (currentSubLevel)
        for (const platform::Value& element : programfields::listOf(currentSubLevel->entities())) {
            const platform::Dictionary& entity = *element.dictionary();
            auto item = resolve(entity);
            if (!item) continue;
            // Any entity that resolves raises the total, but a row and a done mark need a
            // guided-learning or learn-asset record. The total can therefore be larger than the
            // number of rows.
            ++currentTotal;
            bool isLearnItem = false;
            std::optional<bool> completed;
            auto title = learnItemTitle(item, isLearnItem, completed);
            if (!isLearnItem) continue;
            rows.push_back(rowOf(title.value_or(""), completed == true, entity, item, Case::resources));
            // A record whose completion is not set counts as not completed.
            if (completed == true) ++currentDone;
        }
    std::int64_t currentRequired = currentSubLevel ? currentSubLevel->requiredForCompletion().value_or(0) : 0;
    std::int64_t future = 0;
    for (const auto& sublevel : futureSubLevels) {
        if (!sublevel) continue;
        // A sublevel ahead adds no rows, just a number: what it requires, but no more than the
        // entities that resolve. Requiring 5 with 3 that resolve adds 3; without a stored
        // requirement it adds nothing.
        std::int64_t resolvable = 0;
        for (const platform::Value& element : programfields::listOf(sublevel->entities()))
            if (resolve(*element.dictionary())) ++resolvable;
        if (auto required = sublevel->requiredForCompletion()) future = cappedSum(future, std::min(*required, resolvable));
    }
    // Example: past 4, current requirement 3 with 5 entities resolved and 4 of them done, future
    // 2. The total is 4 + 5 + 2 = 11, the requirement 4 + 3 + 2 = 9, and the completed count 4 +
    // min(3, 4) = 7.
    std::int64_t resourcesTotal = cappedSum(cappedSum(past, std::max(currentRequired, currentTotal)), future);
    if (resourcesTotal >= 1) {
        ProgramLevelActivity group;
        // The titles come from the current sublevel's level; without a sublevel or its level the
        // group is still added, untitled.
        auto sublevelLevel = currentSubLevel ? currentSubLevel->level() : nullptr;
        if (sublevelLevel) {
            group.title = sublevelLevel->assetModuleCategoryTitle();
            group.itemTitle = sublevelLevel->assetModuleCategoryItem();
        }
        group.requiredForCompletion = cappedSum(cappedSum(past, currentRequired), future);
        group.totalCount = resourcesTotal;
        // Current work counts up to the requirement, so extra items in this sublevel cannot stand
        // in for those the sublevels ahead still require.
        group.completedCount = cappedSum(past, std::min(currentRequired, currentDone));
        group.taskType = NUVActivityType::resources(std::move(rows));
        programLevelActivities.push_back(std::move(group));
    }

    // Workshops.
    std::int64_t workshopCount = level ? level->workshopCount().value_or(0) : 0;
    if (workshopCount >= 1) {
        ProgramLevelActivity group;
        // A positive count means that level was found, and level is read through program, so
        // program is not null here.
        if (auto section = program->currentLevelWorkshop()) {
            group.title = section->courseModuleCategoryTitle();
            group.itemTitle = section->courseModuleCategoryItem();
        }
        group.requiredForCompletion = workshopCount;
        const platform::Array* workshops =
            currentLevelJourney ? dictionariesOnly(currentLevelJourney->workshopCompletions()) : nullptr;
        group.completedCount = workshops ? static_cast<std::int64_t>(workshops->size()) : 0;
        // The rows come from the same journey list as completedCount, so there is one row for each
        // completed workshop.
        group.taskType = NUVActivityType::workshops(workshopActivityDetails());
        programLevelActivities.push_back(std::move(group));
    }

    // The level's fraction: each group counts up to what it requires.
    double required = 0;
    // The sums are doubles because the counts may sit at the integer maximum after cappedSum, and
    // adding such integers could overflow.
    double completed = 0;
    for (const auto& group : programLevelActivities) {
        // Groups that require nothing are listed but do not move the fraction.
        if (group.requiredForCompletion < 1) continue;
        required += static_cast<double>(group.requiredForCompletion);
        // Surplus in one group does not make up for another: 5 done of 3 required and 1 done of 2
        // required give (3 + 1) / (3 + 2) = 0.8.
        completed += static_cast<double>(std::min(group.requiredForCompletion, group.completedCount));
    }
    // With nothing required the level counts as complete, which also avoids dividing by zero. The
    // same holds when there is no program or level and no group was built.
    currentLevelProgress = required == 0 ? 1.0f : static_cast<float>(completed / required);
}

// Lists the journey's completed workshops in stored order. The rows carry the workshop dictionary
// but no managed object, and a missing course title becomes an empty string.
std::vector<ProgramActivityDetail> ProgramDashboardDataController::workshopActivityDetails() const {
    std::vector<ProgramActivityDetail> rows;
    const platform::Array* workshops =
        currentLevelJourney ? dictionariesOnly(currentLevelJourney->workshopCompletions()) : nullptr;
    if (!workshops) return rows;
    for (const platform::Value& element : *workshops) {
        const platform::Dictionary& workshop = *element.dictionary();
        rows.push_back(rowOf(workshop["courseTitle"].textValue().value_or(""), true, workshop, nullptr, Case::workshops));
    }
    return rows;
}

}  // namespace zova
