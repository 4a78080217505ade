// What a tap on the dashboard opens: the row's collection, the task list, the entity router or
// nothing, and the journey and history sheets of the two action rows.

#include <utility>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Platform/ui/lists/diffable/GridDiffableDataSource.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/discover/ui/ActivityEntityInfo.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/data/ProgramDashboardDataController.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardStoredRecord.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardViewControllerV2.hpp"
#include "Zova/programs/ui/journeys/ProgramHistoryTableViewController.hpp"
#include "Zova/programs/ui/journeys/ProgramJourneyViewController.hpp"
#include "Zova/programs/ui/journeys/TaskListViewController.hpp"

namespace zova {

namespace {

using SelectionCase = ProgramCellIdentifier::Case;

// Entity types for the router. didSelectItem gives the wrapper type to a programWrapperCell,
// RECOMMENDATION to a programCollectionsCell and ASSET to a programResourcesCell; the first two
// share one branch and one record type, so this string is what tells them apart.
constexpr const char* SelectionCollectionType = "RECOMMENDATION";
constexpr const char* SelectionAssetType = "ASSET";
constexpr const char* SelectionWrapperType = "wrapper";

// The router's three entries; the stored object exactly as its own type, as the routes read it.
template <class T>
ActivityEntityInfo selectionEntityInfo(const char* entityType, std::int64_t entityID, const std::shared_ptr<T>& entity) {
    auto info = ActivityEntityInfo::forEntity(entityType, entityID);
    info.setObject(ActivityEntityInfo::EntityKey, entity);
    return info;
}

}  // namespace

// Made on the first call and never deleted, so the returned reference stays valid until the
// process ends, even while other statics are being destroyed.
platform::CapturePoint<const ActivityEntityInfo&>& ProgramDashboardViewControllerV2::entityInfoCapture() {
    static auto* point = new platform::CapturePoint<const ActivityEntityInfo&>("ProgramDashboard.entityInfo");
    return *point;
}

// Decides by section alone, without looking at the row. A yes here therefore doesn't mean that
// something opens: didSelectItem still checks the row's kind, its state and its stored record.
// Without a data source, or for a section it doesn't know, nothing can be selected.
bool ProgramDashboardViewControllerV2::shouldSelectItem(platform::GridView&, const platform::IndexPath& path) {
    auto kind = dataSource ? dataSource->sectionIdentifier(path.section) : std::nullopt;
    if (!kind) return false;
    switch (*kind) {
        case SectionKind::programCalendarTasks:
        case SectionKind::programListTasks:
        case SectionKind::programResources:
        case SectionKind::programOtherTasks:
        case SectionKind::moreResources: return true;
        case SectionKind::programOverview:
        case SectionKind::programJourney:
        case SectionKind::programWorkshops:
        case SectionKind::programHistory: return false;
    }
    // Reached only by a value outside the enumerators; each listed section has already returned.
    return false;
}

// Resolves the path to a section and an item, then branches on the item's kind first. Only
// activity rows also depend on the section, because the same kind of row appears under list tasks,
// other tasks and resources with a different target in each.
void ProgramDashboardViewControllerV2::didSelectItem(platform::GridView& grid, const platform::IndexPath& path) {
    if (!dataSource) return;
    auto section = dataSource->sectionIdentifier(path.section);
    if (!section) return;
    auto item = dataSource->itemIdentifier(path);
    if (!item) return;
    // Holds the grid and the path by reference, so it may run only within this call and must not
    // be stored or passed to a later callback. The row is deselected without animation.
    auto clear = [&grid, &path] { grid.deselectItem(path, false); };

    // There is no default label, so a kind added to the enum can be reported by the compiler
    // instead of silently doing nothing.
    switch (item->kind()) {
        case SelectionCase::programActivityListCell: {
            const ProgramActivityDetail* detail = item->detail();
            if (!detail) return clear();
            if (*section == SectionKind::programListTasks) {
                // Three outcomes for a list task: a completed one opens its own detail, an open
                // one opens the whole list, and a locked one (isCompleted false, isLocked true)
                // matches neither branch. All three end in the deselection below.
                if (detail->isCompleted) {
                    if (auto task = storedRecord<NUVProgramTask>(detail->managedObject))
                        pushScreen(ContentScreenHooks::makeTaskDetail(task));
                } else if (!detail->isLocked) {
                    // Every open list task of the sublevel, not only the tapped placeholder's.
                    auto list = std::make_shared<TaskListViewController>(std::make_shared<platform::GridLayout>());
                    // Without a data controller the list is still pushed, with the tasks it was
                    // created with.
                    if (programDataController)
                        list->tasks = programDataController->tasksForCurrentSublevel(ProgramSectionStatus::listTasksSection());
                    // Comes after the tasks are set, so that the reload works from the new ones.
                    list->gridView()->reloadData();
                    pushScreen(list);
                }
                return clear();
            }
            if (*section == SectionKind::programOtherTasks) {
                // When the record is found, the screen is pushed and the row stays selected; only
                // a missing record leads to the deselection.
                if (auto task = storedRecord<NUVProgramTask>(detail->managedObject))
                    return pushScreen(ContentScreenHooks::makeTaskDetail(task));
                return clear();
            }
            if (*section == SectionKind::programResources) {
                // Both parts are required, but they serve different ends: the entity describes
                // what to open, while the stored record is only tested for existence and isn't
                // passed on from here.
                if (detail->entity && storedRecord<platform::ManagedObject>(detail->managedObject))
                    return openEntityInfo(ActivityEntityInfo(*detail->entity));
                return clear();
            }
            // Activity rows of the remaining sections end here. A calendar task, for example,
            // passes shouldSelectItem but is only deselected.
            return clear();
        }
        case SelectionCase::programComplianceStreakCell: {
            const auto* streak = item->streak();
            // Two checks: the first that the row carries a streak at all, the second that the
            // streak holds a value. Both must pass before its task can be read.
            if (streak && *streak)
                if (auto task = storedRecord<NUVProgramTask>((*streak)->task)) pushScreen(ContentScreenHooks::makeTaskDetail(task));
            return;
        }
        // Both kinds carry a guided learning record and use guidedLearningID as the entity's
        // identifier.
        case SelectionCase::programCollectionsCell:
        case SelectionCase::programWrapperCell: {
            const auto* resource = item->moreResources();
            auto collection = resource ? storedRecord<NUVGuidedLearningUserData>(resource->entity) : nullptr;
            // A record without an identifier is nothing the router could open.
            auto identifier = collection ? collection->guidedLearningID() : std::nullopt;
            if (!identifier) return;
            const char* type = item->kind() == SelectionCase::programWrapperCell ? SelectionWrapperType : SelectionCollectionType;
            return openEntityInfo(selectionEntityInfo(type, *identifier, collection));
        }
        // Same route as the collections above, but with a learn asset record and its assetID. A
        // missing resource, record or identifier each ends the tap without opening anything.
        case SelectionCase::programResourcesCell: {
            const auto* resource = item->moreResources();
            auto asset = resource ? storedRecord<NUVLearnAssetUserData>(resource->entity) : nullptr;
            auto identifier = asset ? asset->assetID() : std::nullopt;
            if (!identifier) return;
            return openEntityInfo(selectionEntityInfo(SelectionAssetType, *identifier, asset));
        }
        // Action rows act through their buttons, group headers through their disclosure.
        case SelectionCase::programOverviewCell:
        case SelectionCase::programProgressCell:
        case SelectionCase::programActionCell:
        case SelectionCase::programActivityHeaderCell:
        case SelectionCase::programComplainceActivityCell:
        case SelectionCase::programWarningMessageCell: return;
    }
}

// Does nothing when the screen is null or the dashboard isn't inside a navigation controller, so
// callers can pass a freshly made screen without checking either.
void ProgramDashboardViewControllerV2::pushScreen(const std::shared_ptr<platform::ViewController>& screen) {
    auto navigation = navigationController();
    if (screen && navigation) navigation->pushViewController(screen, true);
}

// Common exit for resources, collections, wrappers and assets. The capture point is notified after
// the router has been called and receives the same info, so it reports what was handed over, not
// whether a screen appeared.
void ProgramDashboardViewControllerV2::openEntityInfo(const ActivityEntityInfo& info) {
    auto router = std::make_shared<ActivityDetailPresentationController>();
    router->presentEntityInfo(info, navigationController(), false, std::string(), 0);
    entityInfoCapture().notify(*this, info);
}

// The sheet gets its own navigation controller and is presented over the dashboard rather than
// pushed on its stack. It is presented even without a data controller, in which case
// journeyDetails is left untouched.
void ProgramDashboardViewControllerV2::showJourney() {
    auto journey = std::make_shared<ProgramJourneyViewController>(std::make_shared<platform::GridLayout>());
    if (programDataController) {
        ProgramJourneyDetails details;
        details.program = programDataController->program;
        // The controller may have no program; the level is then null while the progress is still
        // passed on.
        details.currentLevel = details.program ? details.program->currentLevel() : nullptr;
        details.currentLevelProgress = programDataController->currentLevelProgress;
        journey->journeyDetails = std::move(details);
    }
    present(platform::NavigationController::withRoot(journey), true);
}

// Presented even when there are no rows. The refresh replaces history only after a successful
// answer, so following a failed refresh the sheet still shows the earlier rows.
void ProgramDashboardViewControllerV2::showHistory() {
    auto list = std::make_shared<ProgramHistoryTableViewController>();
    // Already newest first (then by title): the history builder's order.
    list->history = history;
    present(platform::NavigationController::withRoot(list), true);
}

// The returned action holds the screen weakly, so a view that keeps it can't keep the screen alive
// in a cycle. Run after the screen is gone, it does nothing.
std::function<void()> ProgramDashboardViewControllerV2::journeyAction() {
    return [weak = weakSelf()] {
        if (auto screen = weak.lock()) screen->showJourney();
    };
}

// Reads history when the action runs, not when it is made, so a button configured before a refresh
// still opens the refreshed rows.
std::function<void()> ProgramDashboardViewControllerV2::historyAction() {
    return [weak = weakSelf()] {
        if (auto screen = weak.lock()) screen->showHistory();
    };
}

}  // namespace zova
