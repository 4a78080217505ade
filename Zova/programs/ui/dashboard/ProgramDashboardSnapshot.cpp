/*
 * Builds the dashboard's section outlines from a data controller and applies them to a diffable
 * data source. The controller is refreshed first, then read to make the sections, and each outline
 * is handed over in display order. The file-local helpers make the rows: real tasks, numbered
 * placeholders for work still to do, links that run a handler, and further resources. History and
 * further resources are left out of the list when their source is empty, so nothing is applied for
 * them in that build.
 */
#include "Zova/programs/ui/dashboard/ProgramDashboardSnapshot.hpp"

#include <algorithm>
#include <string>

#include "Platform/ui/lists/diffable/GridDiffableDataSource.hpp"
#include "Zova/api/NUVConsole.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramSectionExpandStatus.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/data/ProgramDashboardDataController.hpp"
#include "Zova/programs/ui/journeys/ProgramAction.hpp"

namespace zova {

namespace {

using SnapshotKind = ProgramDashboardSectionKind;
using SnapshotRow = ProgramCellIdentifier;
using SnapshotRows = std::vector<ProgramCellIdentifier>;
using SnapshotOutline = platform::SectionSnapshot<ProgramCellIdentifier>;

constexpr const char* SnapshotViewJourneyKey = "VST.PROGRAM.VIEWJOURNEY.TITLE";
constexpr const char* SnapshotViewHistoryKey = "VST.PROGRAM.DASHBOARD.VIEWHISTORY.TITLE";

// The title is looked up while the row is built, so the row carries finished text and not the key.
SnapshotRow snapshotActionRow(const char* key, const std::function<void()>& handler) {
    ProgramAction action;
    action.actionName = NUVLocalization::sharedLocalizer().localizedValueForKey(key);
    action.actionHandler = handler;
    return SnapshotRow::programActionCell(action);
}

// The task must not be null; the callers skip null entries first. storeObject decides whether the
// row carries the task itself: without it the row has only its text and state, and a reader of
// managedObject finds nothing. A missing title becomes empty text.
ProgramActivityDetail snapshotTaskRow(const std::shared_ptr<NUVProgramTask>& task, bool completed, bool storeObject,
                                      const NUVActivityType& kind) {
    ProgramActivityDetail row;
    row.activityName = task->title().value_or(std::string());
    row.isCompleted = completed;
    row.isLocked = false;
    if (storeObject) row.managedObject = task;
    row.activityType = kind;
    return row;
}

// A missing container, a missing array and an empty array all count as no entities. For list tasks
// the answer decides whether the row keeps its task.
bool snapshotHasEntities(const NUVProgramTask& task) {
    const auto& entities = task.entities();
    const platform::Array* list = entities ? entities->array() : nullptr;
    return list && !list->empty();
}

// Numbered placeholder rows after `have`, up to `upTo`, at most PlaceholderLimit of them.
void snapshotAppendPlaceholders(SnapshotRows& rows, const ProgramLevelActivity& activity, std::int64_t have, std::int64_t upTo,
                                const NUVActivityType& kind, const std::function<bool(std::int64_t number)>& locked) {
    // Covers real rows that already meet the count, and also zero or negative counts, since have
    // is a container's size.
    if (upTo <= have) return;
    std::int64_t last = upTo;
    // The limit applies to the rows added, not to the final number. With have 10 and upTo 500, 490
    // are wanted, so last becomes 210 and rows 11 to 210 are made.
    if (upTo - have > ProgramDashboardSnapshot::PlaceholderLimit) {
        last = have + ProgramDashboardSnapshot::PlaceholderLimit;
        NUVConsole::write(NUVConsole::Level::Info, "Program dashboard: " + std::to_string(upTo - have) +
                                                       " placeholder rows asked for, showing " +
                                                       std::to_string(ProgramDashboardSnapshot::PlaceholderLimit));
    }
    const std::string prefix = activity.itemTitle.value_or(std::string()) + " ";
    // Numbers go on from the real rows: with have 3, upTo 5 and the item title "Task", the names
    // are "Task 4" and "Task 5". The locked callback gets the same one-based number.
    for (std::int64_t number = have + 1; number <= last; ++number) {
        ProgramActivityDetail row;
        row.activityName = prefix + std::to_string(number);
        row.isLocked = locked(number);
        row.activityType = kind;
        rows.push_back(SnapshotRow::programActivityListCell(std::move(row)));
    }
}

// Makes the rows under one group's header. List tasks, workshops and resources are padded with
// placeholders, while calendar and other tasks show just what exists. An empty result leaves the
// header on its own.
SnapshotRows snapshotActivityChildren(const ProgramDashboardDataController& controller, const ProgramLevelActivity& activity) {
    SnapshotRows rows;
    const NUVActivityType& type = activity.taskType;
    switch (type.kind()) {
        case NUVActivityType::Case::listTasks: {
            // These rows are marked completed without asking the task, and the task goes along
            // only when it has entities.
            for (const auto& task : type.tasks()) {
                if (!task) continue;
                rows.push_back(SnapshotRow::programActivityListCell(
                    snapshotTaskRow(task, true, snapshotHasEntities(*task), ProgramSectionStatus::listTasksSection())));
            }
            const auto have = static_cast<std::int64_t>(type.tasks().size());
            // With at least one available task, the first placeholder is unlocked and the later
            // ones stay locked: after 3 tasks out of a total of 6, number 4 is open while 5 and 6
            // are locked. With none available, all three are locked.
            const bool firstOpen = activity.availableTasks && !activity.availableTasks->empty();
            snapshotAppendPlaceholders(rows, activity, have, activity.totalCount, ProgramSectionStatus::listTasksSection(),
                                       [&](std::int64_t number) { return !(firstOpen && number == have + 1); });
            break;
        }
        case NUVActivityType::Case::calendarTasks: {
            // The periods come from the controller's program and not from the activity, so without
            // a program this group has no children.
            const auto& program = controller.program;
            if (!program) break;
            const auto periods = program->complianceActivities();
            for (const auto& period : periods) rows.push_back(SnapshotRow::programComplainceActivityCell(period));
            if (program->shouldShowComplianceWarning()) {
                // The program alone decides whether the warning row appears; a missing level or
                // message leaves the row in place with empty text.
                auto level = program->currentLevel();
                rows.push_back(SnapshotRow::programWarningMessageCell(level ? level->warningMessage().value_or(std::string())
                                                                    : std::string()));
            }
            // Twelve periods do not tell months from quarters: the tasks' own kind does.
            if (!periods.empty() && program->hasMonthlyCompliancePeriods())
                rows.push_back(SnapshotRow::programComplianceStreakCell(controller.programStreak()));
            break;
        }
        // Unlike list tasks, these take their completed state from the task, with unset read as
        // not done, and keep the task even when it has no entities.
        case NUVActivityType::Case::otherTasks:
            for (const auto& task : type.tasks()) {
                if (!task) continue;
                rows.push_back(SnapshotRow::programActivityListCell(snapshotTaskRow(
                    task, task->completed().value_or(false), true, ProgramSectionStatus::otherTasksSection())));
            }
            break;
        // Padding goes up to requiredForCompletion, not totalCount, and the placeholders are
        // unlocked. With 1 row and 3 required, numbers 2 and 3 are added.
        case NUVActivityType::Case::workshops: {
            for (const auto& detail : type.rows()) rows.push_back(SnapshotRow::programActivityListCell(detail));
            snapshotAppendPlaceholders(rows, activity, static_cast<std::int64_t>(type.rows().size()),
                                       activity.requiredForCompletion, ProgramSectionStatus::workshopsSection(),
                                       [](std::int64_t) { return false; });
            break;
        }
        // Here padding goes up to totalCount and each placeholder is locked.
        case NUVActivityType::Case::resources: {
            for (const auto& detail : type.rows()) rows.push_back(SnapshotRow::programActivityListCell(detail));
            snapshotAppendPlaceholders(rows, activity, static_cast<std::int64_t>(type.rows().size()), activity.totalCount,
                                       ProgramSectionStatus::resourcesSection(), [](std::int64_t) { return true; });
            break;
        }
        case NUVActivityType::Case::unknown: break;
    }
    return rows;
}

// A missing status record, an unset flag and the unknown kind all read as closed.
bool snapshotGroupOpen(const NUVProgramSectionExpandStatus* status, NUVActivityType::Case kind) {
    if (!status) return false;
    std::optional<bool> flag;
    switch (kind) {
        case NUVActivityType::Case::listTasks: flag = status->isListTaskOpen(); break;
        case NUVActivityType::Case::calendarTasks: flag = status->isMonthlyTaskOpen(); break;
        case NUVActivityType::Case::otherTasks: flag = status->isOtherTaskOpen(); break;
        case NUVActivityType::Case::workshops: flag = status->isWorkShopOpen(); break;
        case NUVActivityType::Case::resources: flag = status->isResourcesOpen(); break;
        case NUVActivityType::Case::unknown: break;
    }
    return flag.value_or(false);
}

// A guided-learning entry by its recommendation type; none leaves the entry out (without its
// metadata too: nothing tells what it is).
std::optional<SnapshotRow> snapshotResourceRow(const ProgramMoreResources& entry) {
    // The cast also gives null for an entry without an entity, so such an entry becomes a plain
    // resource row, like an entity of another type.
    auto collection = std::dynamic_pointer_cast<NUVGuidedLearningUserData>(entry.entity);
    if (!collection) return SnapshotRow::programResourcesCell(entry);
    auto meta = collection->guidedLearningMetaData();
    if (!meta) return std::nullopt;
    const std::string type = meta->recommendationType().value_or(std::string());
    // The comparison is exact, including case. An unset type or any other text falls through to
    // none, and the caller drops the entry.
    if (type == "WRAPPER") return SnapshotRow::programWrapperCell(entry);
    if (type == "COLLECTION" || type == "RECOMMENDATION") return SnapshotRow::programCollectionsCell(entry);
    return std::nullopt;
}

}  // namespace

// An activity whose kind maps to none is skipped by sections, so it gets neither a header nor
// rows.
std::optional<ProgramDashboardSectionKind> ProgramDashboardSnapshot::sectionKindOf(const NUVActivityType& kind) {
    switch (kind.kind()) {
        case NUVActivityType::Case::listTasks: return SnapshotKind::programListTasks;
        case NUVActivityType::Case::calendarTasks: return SnapshotKind::programCalendarTasks;
        case NUVActivityType::Case::otherTasks: return SnapshotKind::programOtherTasks;
        case NUVActivityType::Case::workshops: return SnapshotKind::programWorkshops;
        case NUVActivityType::Case::resources: return SnapshotKind::programResources;
        case NUVActivityType::Case::unknown: return std::nullopt;
    }
    return std::nullopt;
}

// The pointer is taken by reference, so a controller made here is stored with the caller and kept
// for the next build.
void ProgramDashboardSnapshot::updateDataController(std::shared_ptr<ProgramDashboardDataController>& controller,
                                                    const Inputs& inputs) {
    const auto& details = inputs.programWithDetails;
    // Program, journey, sublevels and tasks are read from the details only when the controller is
    // made. For a kept controller this method takes just the monthly streak from them.
    if (!controller) {
        if (details)
            controller = std::make_shared<ProgramDashboardDataController>(
                details->program, details->currentLevelJourney, details->currentSublevel,
                details->futureSublevels.value_or(ProgramDashboardDataController::Sublevels{}), details->tasks);
        else
            controller = std::make_shared<ProgramDashboardDataController>(nullptr, nullptr, nullptr,
                                                                          ProgramDashboardDataController::Sublevels{},
                                                                          std::nullopt);
    }
    controller->programSectionExpandStatus = inputs.programSectionExpandStatus;
    controller->monthlyStreak = details ? details->monthlyStreak : nullptr;
    controller->streakLevel = inputs.streakLevel;
    // Runs on each call, also for a kept controller, because sections walks programLevelActivities
    // and would otherwise show the groups of an earlier build.
    controller->buildProgramLevelActivities();
}

// The order of the push_back calls is the display order. Overview and journey are always there,
// even when the controller has no program.
std::vector<ProgramDashboardSnapshot::Section> ProgramDashboardSnapshot::sections(const ProgramDashboardDataController& controller,
                                                                                  const Inputs& inputs) {
    std::vector<Section> out;

    SnapshotOutline overview;
    overview.append({SnapshotRow::programOverviewCell(controller.programOverview())});
    out.push_back({SnapshotKind::programOverview, std::move(overview)});

    SnapshotOutline journey;
    SnapshotRows journeyRows{SnapshotRow::programProgressCell(controller.programProgress())};
    // Only a program that answers true drops the link row; with no program the row stays.
    if (!(inputs.program && inputs.program->hideJourney() == true))
        journeyRows.push_back(snapshotActionRow(SnapshotViewJourneyKey, inputs.viewJourney));
    journey.append(journeyRows);
    out.push_back({SnapshotKind::programJourney, std::move(journey)});

    // Borrowed from the controller, which outlives this call. When it is null the groups stay
    // closed.
    const auto* status = controller.programSectionExpandStatus.get();
    for (const auto& activity : controller.programLevelActivities) {
        auto kind = sectionKindOf(activity.taskType);
        if (!kind) continue;
        SnapshotOutline group;
        // The header is used twice: as the group's top item and as the parent the children are
        // appended under. Both uses need the same value.
        SnapshotRow header = SnapshotRow::programActivityHeaderCell(activity);
        group.append({header});
        SnapshotRows children = snapshotActivityChildren(controller, activity);
        if (!children.empty()) group.append(children, header);
        // Must follow the appends, since items() is read here and rows added later would not be in
        // the list given to expand.
        if (snapshotGroupOpen(status, activity.taskType.kind())) group.expand(group.items());
        out.push_back({*kind, std::move(group)});
    }

    // The history entries only decide whether the section appears; its single row is a link that
    // runs viewHistory.
    if (!inputs.history.empty()) {
        SnapshotOutline history;
        history.append({snapshotActionRow(SnapshotViewHistoryKey, inputs.viewHistory)});
        out.push_back({SnapshotKind::programHistory, std::move(history)});
    }

    const auto resources = controller.moreResources();
    if (!resources.empty()) {
        SnapshotRows rows;
        for (const auto& entry : resources) {
            auto row = snapshotResourceRow(entry);
            // A row may be in a section once: the same content named twice shows once.
            if (row && std::find(rows.begin(), rows.end(), *row) == rows.end()) rows.push_back(std::move(*row));
        }
        SnapshotOutline more;
        // When every entry was left out, the section is still added, with an empty outline.
        if (!rows.empty()) more.append(rows);
        out.push_back({SnapshotKind::moreResources, std::move(more)});
    }
    return out;
}

void ProgramDashboardSnapshot::apply(ProgramDashboardDataSource& dataSource,
                                     std::shared_ptr<ProgramDashboardDataController>& controller, const Inputs& inputs) {
    // Must come first: it makes the controller when there is none, so the dereference on the next
    // line is valid, and it rebuilds the groups that sections reads.
    updateDataController(controller, inputs);
    for (const auto& section : sections(*controller, inputs)) dataSource.apply(section.rows, section.kind, true);
}

}  // namespace zova
