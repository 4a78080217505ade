/*
 * Supplies the table rows for history entries. registerProgramHistoryRows has to run first,
 * because programHistoryRow dequeues by the identifiers it registers. programHistoryRow then picks
 * the cell kind from the entry's assetType and either lets the badge cell configure itself or
 * passes a detail cell to configureHistoryTaskRow. Cells are reused, so what one kind of task
 * hides or shows is set again for the other.
 */
#include "Zova/programs/ui/journeys/ProgramHistoryRows.hpp"

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/cells/ProgramDetailCell.hpp"
#include "Zova/programs/data/NUVProgramHistory.hpp"
#include "Zova/programs/ui/journeys/ProgramDetailHistoryBadgeCell.hpp"

namespace zova {

namespace {

constexpr const char* HistoryDateTemplate = "MMMdyyyy";
constexpr const char* MissedTitleKey = "VST.PROGRAMS.TASKS.MISSED.TITLE";

// Sets the flag both ways, because a reused cell may have been the last row before.
void showSeparator(const std::shared_ptr<platform::View>& separator, bool lastVisibleRow) {
    if (separator) separator->setHidden(lastVisibleRow);
}

}  // namespace

void registerProgramHistoryRows(platform::ListView& list) {
    list.registerCellResource(ProgramDetailCell::ReuseIdentifier, ProgramDetailCell::LayoutName);
    list.registerCellResource(ProgramDetailHistoryBadgeCell::ReuseIdentifier, ProgramDetailHistoryBadgeCell::LayoutName);
}

void configureHistoryTaskRow(ProgramDetailCell& cell, const HistoryItem& item, bool lastVisibleRow) {
    // The cast also fails for a null history. The title, date and status are then left alone,
    // while the separator and chevron below are still set.
    if (auto record = std::dynamic_pointer_cast<NUVProgramHistory>(item.history)) {
        if (auto title = cell.titleLabel()) title->setText(record->title());
        if (auto stack = cell.mainStackView()) stack->setAxis(platform::LayoutAxis::Vertical);
        auto date = cell.dateLabel();
        auto status = cell.statusButton();
        // A record without a completed value counts as missed.
        if (!record->completed().value_or(false)) {
            // A missed task's end is a server day: shown as that day wherever the learner is.
            if (date) {
                // An absent end date clears the label, so a reused row does not keep the earlier
                // date.
                auto end = record->endDate();
                date->setText(end ? std::optional<std::string>(NUVDateAdditions::stringFromTemplate(
                                        NUVDateAdditions::absoluteDateFromTimestamp(*end), HistoryDateTemplate))
                                  : std::nullopt);
            }
            if (status) {
                const std::string missed =
                    platform::Text::uppercased(NUVLocalization::sharedLocalizer().localizedValueForKey(MissedTitleKey));
                status->setTitle(missed, platform::ControlState::Normal);
                status->setAccessibilityLabel(missed);
                status->setBackgroundColor(NUVColorAdditions::namedColor("Lipstick"));
                // Undoes the hiding that a completed task may have left on this reused cell.
                status->setHidden(false);
            }
        } else {
            // Without a completion date the row shows none (not a reused row's).
            if (date) {
                // A completion is a moment in time, so it goes through dateFromTimeStamp and not
                // through the absolute conversion used for a missed task's end day.
                auto completed = record->completionDate();
                date->setText(completed ? std::optional<std::string>(NUVDateAdditions::stringFromTemplate(
                                              NUVDateAdditions::dateFromTimeStamp(static_cast<double>(*completed)), HistoryDateTemplate))
                                        : std::nullopt);
            }
            if (status) status->setHidden(true);
        }
        if (auto picture = cell.featuredImagesView()) picture->setHidden(true);
    }
    showSeparator(cell.separatorView(), lastVisibleRow);
    cell.layoutIfNeeded();
    if (auto chevron = cell.chevronImage()) chevron->setHidden(true);
}

std::shared_ptr<platform::ListCell> programHistoryRow(platform::ListView& list, const HistoryItem& item,
                                                      const platform::IndexPath& path, bool lastVisibleRow) {
    if (item.assetType == HistoryType::Badge) {
        auto dequeued = list.dequeueReusableCell(ProgramDetailHistoryBadgeCell::ReuseIdentifier, path);
        auto cell = std::dynamic_pointer_cast<ProgramDetailHistoryBadgeCell>(dequeued);
        // A cell of another class goes back to the list as it was dequeued, so the list still gets
        // the cell it asked for.
        if (!cell) return dequeued;
        // If the record is not a badge the cell is not configured, but its separator is still set.
        if (auto badge = std::dynamic_pointer_cast<NUVAchievementBadgeUserData>(item.history)) cell->configure(badge, item);
        showSeparator(cell->separatorView(), lastVisibleRow);
        return cell;
    }
    // Every assetType other than Badge ends up here as a task row.
    auto dequeued = list.dequeueReusableCell(ProgramDetailCell::ReuseIdentifier, path);
    auto cell = std::dynamic_pointer_cast<ProgramDetailCell>(dequeued);
    if (!cell) return dequeued;
    configureHistoryTaskRow(*cell, item, lastVisibleRow);
    return cell;
}

}  // namespace zova
