// The journey detail's task lists, rows, heights, cells and selection.

#include <algorithm>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/ui/journeys/NUVProgramJourneyDetailCells.hpp"
#include "Zova/programs/ui/journeys/NUVProgramJourneyDetailVC.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

namespace {

std::string rowText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// By end date (unset first), then title.
bool endDateThenTitle(const std::shared_ptr<NUVProgramTask>& left, const std::shared_ptr<NUVProgramTask>& right) {
    // A date missing on one side only puts that side first, so swapping the arguments flips the
    // answer, as a sort needs. Equal dates, or two missing ones, fall through to the title, where
    // a missing title compares as an empty string.
    const auto leftEnd = left->endDate(), rightEnd = right->endDate();
    if (leftEnd != rightEnd) return !leftEnd || (rightEnd && *leftEnd < *rightEnd);
    return left->title().value_or("") < right->title().value_or("");
}

}  // namespace

// An unset visibility counts as visible and an unset completion as not done, so a sublevel with
// neither flag is pending. Row count and description both ask here, which keeps the level-up
// section's text in step with its second row.
bool NUVProgramJourneyDetailVC::isPending(const NUVProgramSublevel& sublevel) {
    return sublevel.isVisible().value_or(true) && !sublevel.ulmarCompletion().value_or(false);
}

void NUVProgramJourneyDetailVC::buildTaskLists() {
    // Without a program or a task list, the earlier lists and rows stay as they were; an empty
    // list, by contrast, clears them down to the header.
    if (!program) return;
    auto visible = program->visibleTasks();
    if (!visible) return;
    auto tasks = *visible;
    // Null entries must go before the sort, since the comparison and the split below dereference
    // each task.
    tasks.erase(std::remove(tasks.begin(), tasks.end(), nullptr), tasks.end());
    std::stable_sort(tasks.begin(), tasks.end(), endDateThenTitle);
    featuredTasks.clear();
    nonFeaturedTasks.clear();
    for (const auto& task : tasks) (task->featured().value_or(false) ? featuredTasks : nonFeaturedTasks).push_back(task);
    shouldShowMoreCell = nonFeaturedTasks.size() > VisibleTasksBeforeMore;
    buildTaskRows();
}

// Turns the lists into one row type per table row. It reads shouldShowMoreCell, so the flag must
// be set before the call. With some featured tasks, two others and no More row the result is
// Header, Featured, NonFeatured, NonFeatured; all featured tasks share one row.
void NUVProgramJourneyDetailVC::buildTaskRows() {
    tasksSectionRowTypeDatasource = {RowType::Header};
    if (!featuredTasks.empty()) tasksSectionRowTypeDatasource.push_back(RowType::Featured);
    const std::size_t shown = shouldShowMoreCell ? VisibleTasksBeforeMore : nonFeaturedTasks.size();
    tasksSectionRowTypeDatasource.insert(tasksSectionRowTypeDatasource.end(), shown, RowType::NonFeatured);
    if (shouldShowMoreCell) tasksSectionRowTypeDatasource.push_back(RowType::More);
}

bool NUVProgramJourneyDetailVC::hasFeaturedRow() const {
    return std::find(tasksSectionRowTypeDatasource.begin(), tasksSectionRowTypeDatasource.end(), RowType::Featured) !=
           tasksSectionRowTypeDatasource.end();
}

std::shared_ptr<NUVProgramTask> NUVProgramJourneyDetailVC::nonFeaturedTaskForRow(std::size_t row) const {
    // Counts the rows ahead of the first task: the header, plus the featured row if there is one.
    // With it, row 2 is task 0; without it, row 1 is.
    const std::size_t before = hasFeaturedRow() ? 2 : 1;
    // The More row is not caught here: its index falls on the first hidden task, so callers check
    // the row type before asking.
    if (row < before || row - before >= nonFeaturedTasks.size()) return nullptr;
    return nonFeaturedTasks[row - before];
}

platform::Size NUVProgramJourneyDetailVC::featuredItemSize() {
    if (isCompactWidth()) {
        auto list = listView();
        const auto margins = list->layoutMargins();
        // In compact width the card fills the list between its margins and the height follows from
        // the width: a list 375 wide with margins of 16 gives a card 343 wide.
        const double width = list->bounds().size.width - margins.left - margins.right;
        return {width, width * CardRatio};
    }
    return {CardWidth, CardHeight};
}

double NUVProgramJourneyDetailVC::featuredSectionInset() {
    if (!isRegularWidth()) return 0;
    auto list = listView();
    // A lone card is centred by half the space left over, so a list 800 wide with a card 300 wide
    // gets 250. Several cards start at the list's left margin instead.
    if (featuredTasks.size() == 1) return (list->bounds().size.width - featuredItemSize().width) / 2;
    return list->layoutMargins().left;
}

std::optional<std::string> NUVProgramJourneyDetailVC::descriptionForSection(NUVProgramSectionType section) const {
    if (section == NUVProgramSectionType::ProgramActivities) {
        // This is checked before the program, so the no-activities text also shows while no
        // program is set.
        if (featuredTasks.empty() && nonFeaturedTasks.empty()) return rowText(NoActivitiesKey);
        return program ? std::optional<std::string>(program->activityDescription()) : std::nullopt;
    }
    // A pending sublevel whose level is missing gives no description at all; the no-level-up text
    // is for a missing, hidden or completed sublevel.
    if (currentSublevel && isPending(*currentSublevel)) {
        auto level = currentSublevel->level();
        return level ? std::optional<std::string>(level->additionalText()) : std::nullopt;
    }
    return rowText(NoLevelUpKey);
}

std::size_t NUVProgramJourneyDetailVC::numberOfRows(platform::ListView&, std::size_t section) {
    if (section >= sectionList.size()) return 0;
    if (sectionList[section] == NUVProgramSectionType::ProgramActivities) {
        // The 5 counts header, visible tasks and More, and the 6 adds the featured row. That fits
        // a VisibleTasksBeforeMore of 3, so a change to the constant needs a change here to stay
        // in step with buildTaskRows.
        if (shouldShowMoreCell) return featuredTasks.empty() ? 5 : 6;
        return nonFeaturedTasks.size() + (featuredTasks.empty() ? 0 : 1) + 1;
    }
    return currentSublevel && isPending(*currentSublevel) ? 2 : 1;
}

std::optional<double> NUVProgramJourneyDetailVC::heightForRow(platform::ListView&, const platform::IndexPath& path) {
    if (path.section >= sectionList.size()) return std::nullopt;
    if (sectionList[path.section] == NUVProgramSectionType::LevelUpActivities)
        return path.row == 0 ? platform::ListView::AutomaticDimension : ActivityRowHeight;
    // Rows past the built list get the height of an ordinary task, matching the cell type
    // cellForRow falls back to.
    if (path.row >= tasksSectionRowTypeDatasource.size()) return ActivityRowHeight;
    switch (tasksSectionRowTypeDatasource[path.row]) {
        case RowType::Header: return platform::ListView::AutomaticDimension;
        case RowType::Featured: {
            // Regular width reserves one card's height for the whole row, other widths one per
            // card: three cards of 200 with an extra of 20 need 660.
            const double card = featuredItemSize().height + FeaturedRowExtra;
            return isRegularWidth() ? card : static_cast<double>(featuredTasks.size()) * card;
        }
        case RowType::NonFeatured: return ActivityRowHeight;
        case RowType::More: return MoreRowHeight;
    }
    return std::nullopt;
}

std::shared_ptr<platform::ListCell> NUVProgramJourneyDetailVC::cellForRow(platform::ListView& list, const platform::IndexPath& path) {
    const auto section = path.section < sectionList.size() ? sectionList[path.section] : NUVProgramSectionType::ProgramActivities;
    auto header = [&](const char* titleKey, bool history) -> std::shared_ptr<platform::ListCell> {
        auto dequeued = list.dequeueReusableCell(NUVProgramHeaderCell::ReuseIdentifier, path);
        if (auto cell = std::dynamic_pointer_cast<NUVProgramHeaderCell>(dequeued)) {
            cell->sectionTitle()->setText(rowText(titleKey));
            cell->sectionDescription()->setText(descriptionForSection(section));
            auto button = cell->seeAllHistoryButton();
            // The session is asked at each fill, while the screen's own flag was fixed at creation.
            const bool hidden = !history || NUVAppSession::sharedSession().isStagingOn();
            button->setHidden(hidden);
            cell->seeHistoryChevron()->setHidden(hidden);
            button->setTitle(history ? rowText(SeeHistoryTitleKey) : std::string());
            // A reused header must not send the tap twice.
            button->removeTarget(this, "seeAllHistoryTapped", platform::ControlEvent::TouchUpInside);
            // The removal above runs for both kinds of header, so a cell that last served the
            // activities section loses its target when it comes back as the level-up header.
            if (history) button->addTarget(shared_from_this(), platform::Action("seeAllHistoryTapped"), platform::ControlEvent::TouchUpInside);
            cell->layoutIfNeeded();
        }
        if (dequeued) dequeued->setSelectionStyle(platform::ListCell::SelectionStyle::None);
        return dequeued;
    };

    if (section == NUVProgramSectionType::LevelUpActivities) {
        if (path.row == 0) return header(LevelUpTitleKey, false);
        auto dequeued = list.dequeueReusableCell(NUVProgramActivityCell::ReuseIdentifier, path);
        if (auto cell = std::dynamic_pointer_cast<NUVProgramActivityCell>(dequeued); cell && currentSublevel)
            cell->configureWithSublevel(*currentSublevel);
        dequeued->setSelectionStyle(platform::ListCell::SelectionStyle::None);
        return dequeued;
    }

    const RowType type = path.row < tasksSectionRowTypeDatasource.size() ? tasksSectionRowTypeDatasource[path.row] : RowType::NonFeatured;
    std::shared_ptr<platform::ListCell> dequeued;
    switch (type) {
        case RowType::Header: return header(ActivitiesTitleKey, true);
        case RowType::Featured: {
            dequeued = list.dequeueReusableCell(NUVProgramFeaturedActivityCell::ReuseIdentifier, path);
            if (auto cell = std::dynamic_pointer_cast<NUVProgramFeaturedActivityCell>(dequeued)) {
                auto controller = std::make_shared<NUVProgramFeaturedTasksController>();
                controller->featuredTasks = featuredTasks;
                controller->featuredTaskNavigationDelegate = weakSelf();
                cell->featuredActitvityItemSize = featuredItemSize();
                cell->inset = featuredSectionInset();
                cell->configureWithController(std::move(controller));
            }
            break;
        }
        case RowType::NonFeatured: {
            dequeued = list.dequeueReusableCell(NUVProgramActivityCell::ReuseIdentifier, path);
            auto cell = std::dynamic_pointer_cast<NUVProgramActivityCell>(dequeued);
            if (auto task = nonFeaturedTaskForRow(path.row); cell && task) cell->configureWithTask(*task);
            break;
        }
        case RowType::More: {
            dequeued = list.dequeueReusableCell(NUVProgramActivityMoreCell::ReuseIdentifier, path);
            if (auto cell = std::dynamic_pointer_cast<NUVProgramActivityMoreCell>(dequeued))
                cell->showMoreLabel()->setText(rowText(ShowMoreTitleKey));
            break;
        }
    }
    if (dequeued) dequeued->setSelectionStyle(platform::ListCell::SelectionStyle::None);
    return dequeued;
}

std::optional<platform::IndexPath> NUVProgramJourneyDetailVC::willSelectRow(platform::ListView&, const platform::IndexPath& path) {
    // Row 0 is the header in both sections; returning nothing stops its selection before
    // didSelectRow.
    if (path.row == 0) return std::nullopt;
    return path;
}

void NUVProgramJourneyDetailVC::didSelectRow(platform::ListView& list, const platform::IndexPath& path) {
    if (path.section >= sectionList.size()) return;
    if (sectionList[path.section] == NUVProgramSectionType::LevelUpActivities) {
        if (path.row == 1 && currentSublevel)
            showActivityDetail(std::make_shared<NUVProgramActivityInfo>(NUVProgramSectionType::LevelUpActivities, currentSublevel));
        return;
    }
    if (path.row >= tasksSectionRowTypeDatasource.size()) return;
    switch (tasksSectionRowTypeDatasource[path.row]) {
        case RowType::More:
            // The flag drops first because buildTaskRows and numberOfRows both read it, and the
            // reload comes last so the table finds them in agreement. With seven non-featured
            // tasks and no featured ones the section then has eight rows.
            shouldShowMoreCell = false;
            buildTaskRows();
            list.reloadData();
            break;
        case RowType::NonFeatured:
            if (auto task = nonFeaturedTaskForRow(path.row))
                showActivityDetail(std::make_shared<NUVProgramActivityInfo>(NUVProgramSectionType::ProgramActivities, task));
            break;
        // Featured cards are not opened from here; their controller was given this screen as its
        // navigation delegate.
        case RowType::Header:
        case RowType::Featured: break;
    }
}

}  // namespace zova
