/*
 * Computes the values a program dashboard shows from the program, its current level and the streak
 * records. The methods only read the controller's members, and they give defaults or empty results
 * when a record is missing, so they can be called in any order. visibleNextLevel decides what
 * counts as a next level for both the progress and the last-level test. Learning items are looked
 * up in the persistent service by id and type at each call, not kept here.
 */
#include "Zova/programs/data/ProgramDashboardDataController.hpp"

#include "Platform/foundation/TextTemplate.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramLevelJourney.hpp"
#include "Zova/programs/data/NUVProgramLevelSection.hpp"
#include "Zova/programs/data/NUVProgramSectionExpandStatus.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/data/internal/DashboardRules.hpp"
#include "Zova/programs/data/internal/ProgramFields.hpp"
#include "Zova/streaks/data/NUVMonthlyStreak.hpp"
#include "Zova/streaks/data/NUVStreakLevel.hpp"

namespace zova {

namespace {

// Shared by moreResources and fetchLearnItem, so both look these types up as recommendations. The
// match is exact, including case.
bool isCollectionType(const std::string& type) {
    return type == "RECOMMENDATION" || type == "COLLECTION" || type == "WRAPPER";
}

// The due text of the streak cell; empty when the date cannot be written.
std::string dueSubtitle(const NUVProgramTask& task) {
    auto end = task.endDate();
    // A task whose completed flag is missing counts as unfinished and still gets a due text.
    if (!end || task.completed() == true) return {};
    auto date = NUVDateAdditions::epochDateStringFromTimestamp(platform::Value(*end), "MMMd");
    if (!date || date->empty()) return {};
    // A server text used as a format: filled from the date alone.
    return platform::TextTemplate::fill(
        NUVLocalization::sharedLocalizer().localizedValueForKey(ProgramDashboardDataController::DueTextKey), {*date});
}

}  // namespace

// Sets just the five members passed in. The progress, activities and streak members that the
// methods also read are not arguments and must be filled separately.
ProgramDashboardDataController::ProgramDashboardDataController(std::shared_ptr<NUVProgram> program,
                                                               std::shared_ptr<NUVProgramLevelJourney> journey,
                                                               std::shared_ptr<NUVProgramSublevel> currentSubLevel,
                                                               Sublevels futureSubLevels,
                                                               std::optional<Tasks> programTaskList)
    : program(std::move(program)),
      currentLevelJourney(std::move(journey)),
      currentSubLevel(std::move(currentSubLevel)),
      futureSubLevels(std::move(futureSubLevels)),
      programTaskList(std::move(programTaskList)) {}

std::shared_ptr<NUVProgramLevel> ProgramDashboardDataController::visibleNextLevel() const {
    if (!program) return nullptr;
    auto next = program->nextLevel();
    // A hidden next level is treated like none, so it is neither named nor counted. A missing flag
    // leaves the level visible.
    if (next && next->hidden() == true) return nullptr;
    return next;
}

// Also true without a program, as there is no next level then either.
bool ProgramDashboardDataController::isLastLevel() const { return !visibleNextLevel(); }

ProgramOverview ProgramDashboardDataController::programOverview() const {
    ProgramOverview overview;
    // Without a program the overview keeps its defaults; with a program but no current level, only
    // the name is filled.
    if (!program) return overview;
    overview.name = program->title();
    if (auto level = program->currentLevel()) {
        overview.currentLevel = level->title();
        overview.currentLevelId = level->levelID();
        overview.imageURL = level->imageURL();
        overview.darkModeImageURL = level->darkModeImageURL();
    }
    return overview;
}

ProgramProgress ProgramDashboardDataController::programProgress() const {
    ProgramProgress progress;
    auto level = program ? program->currentLevel() : nullptr;
    if (level) progress.currentLevel = level->title();
    if (auto next = visibleNextLevel()) progress.nextLevel = next->title();
    progress.isLastLevel = isLastLevel();
    progress.progressPercent = currentLevelProgress;
    // The completion message needs exactly 1.0: a progress of 0.99 still gives the dashboard
    // message.
    if (level)
        progress.progressMessage =
            currentLevelProgress == 1.0f ? level->levelCompletionMessage() : level->levelMessageDashboard();
    return progress;
}

// The first activity of this kind decides and later ones are not added: a total of 5 with 2
// completed gives 3. Without such an activity the answer is 0.
std::int64_t ProgramDashboardDataController::remainingOtherTaskCount() const {
    for (const auto& activity : programLevelActivities)
        if (activity.taskType.kind() == NUVActivityType::Case::otherTasks)
            return activity.totalCount - activity.completedCount;
    return 0;
}

ProgramStreak ProgramDashboardDataController::programStreak() const {
    ProgramStreak streak;
    Task task = program ? program->currentComplianceTask() : nullptr;
    if (task) {
        const auto& entities = task->entities();
        const platform::Array* list = entities ? entities->array() : nullptr;
        // A task without entities has nothing to open, so it is dropped here once. The subtitle,
        // the chevron and the task handed out below then all agree.
        if (!list || list->empty()) task = nullptr;
    }
    streak.title = NUVLocalization::sharedLocalizer().localizedValueForKey(StreakTitleKey);
    streak.subtitle = task ? dueSubtitle(*task) : std::string();
    streak.chevronShouldHide = !task;
    // A missing streak record and a record without a count both show as 0.
    streak.streakCount = monthlyStreak ? monthlyStreak->count().value_or(0) : 0;
    streak.streakLevelCount = streakLevel ? streakLevel->level().value_or(0) : 0;
    // All or nothing: 1.0 for a streak marked complete, otherwise 0.0, also when the flag is
    // missing. There are no values between.
    streak.progress = monthlyStreak && monthlyStreak->complete() == true ? 1.0 : 0.0;
    streak.shouldAnimateProgress = true;
    streak.task = task;
    return streak;
}

std::vector<ProgramMoreResources> ProgramDashboardDataController::moreResources() const {
    std::vector<ProgramMoreResources> resources;
    auto section = program ? program->currentLevelResource() : nullptr;
    // The loop below dereferences each element as an object without a test, so it depends on this
    // call letting only such lists through.
    const platform::Array* entities = section ? programfields::dictionariesOnly(section->entities()) : nullptr;
    if (!entities) return resources;
    for (const platform::Value& element : *entities) {
        auto reference = dashboardrules::referenceOf(*element.dictionary());
        // An entity that gives no reference is skipped and the rest are still shown, in the order
        // of the section.
        if (!reference) continue;
        if (isCollectionType(reference->type)) {
            auto item = NUVLearnPersistentService::fetchRecommendationForID(reference->ID);
            auto collection = item ? item->guidedLearningMetaData() : nullptr;
            // A record without its collection has no title to show.
            if (!collection) continue;
            // The 0 fills the place where an asset gives its time on task. The item itself goes
            // along, so the screen can open it.
            resources.push_back(ProgramMoreResources{collection->title().value_or(""), collection->portraitImageURL(),
                                                     collection->darkImageURL(), item->isCompleted(), 0, item});
        } else if (reference->type == "ASSET") {
            // As with collections, both the stored item and its metadata are needed; an asset
            // lacking either is left out.
            auto item = NUVLearnPersistentService::fetchAssetForAssetID(reference->ID);
            auto asset = item ? item->metaData() : nullptr;
            if (!asset) continue;
            resources.push_back(ProgramMoreResources{asset->title().value_or(""), asset->assetImageURL(),
                                                     asset->darkImageURL(), item->isCompleted(),
                                                     asset->timeOnTask().value_or(0), item});
        }
    }
    return resources;
}

std::shared_ptr<platform::ManagedObject> ProgramDashboardDataController::fetchLearnItem(std::int64_t entityID,
                                                                                         const std::string& entityType) {
    if (isCollectionType(entityType)) return NUVLearnPersistentService::fetchRecommendationForID(entityID);
    // "COURSE" is accepted here and looked up as an asset, while moreResources leaves entities of
    // that type out. Any type not named in these two tests gives null.
    if (entityType == "ASSET" || entityType == "COURSE") return NUVLearnPersistentService::fetchAssetForAssetID(entityID);
    return nullptr;
}

std::int64_t ProgramDashboardDataController::currentSublevelID() const {
    // -1 stands both for no current sublevel and for one without an id, so callers cannot tell the
    // two apart.
    return currentSubLevel ? currentSubLevel->ulmarSublevelID().value_or(-1) : -1;
}

}  // namespace zova
