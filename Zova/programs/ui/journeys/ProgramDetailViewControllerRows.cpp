// The program detail's rows: counting, the cells of the four kinds and the section headers. The
// kinds are sorted before any row is counted or made, so the display order is always summary,
// tasks, history, show all history.

#include <algorithm>

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/kit/SectionHeaderView.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/cells/ProgramDetailCell.hpp"
#include "Zova/programs/cells/ProgramSummaryCell.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/ui/journeys/ProgramDetailViewController.hpp"
#include "Zova/programs/ui/journeys/ProgramHistoryRows.hpp"

namespace zova {

namespace {

std::string detailText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

}  // namespace

// Every callback here that takes a section index calls this first, because the index is a position
// in sections and means nothing until the order is settled. Sorting an already sorted list changes
// nothing, so repeated calls are harmless.
void ProgramDetailViewController::sortSections() {
    // Compares the enumerators' numeric values, so the order in which SectionKind declares its
    // kinds is the order on screen. Reordering the enum moves the sections.
    std::sort(sections.begin(), sections.end(),
              [](SectionKind a, SectionKind b) { return static_cast<int>(a) < static_cast<int>(b); });
}

// An empty string stands for "no title". viewForHeader returns no view for showMore, so its empty
// title is not put on a header.
std::string ProgramDetailViewController::sectionTitle(SectionKind kind) const {
    switch (kind) {
        case SectionKind::summary: return detailText(SummaryTitleKey);
        case SectionKind::programTasks: return detailText(ActiveTitleKey);
        case SectionKind::history: return detailText(HistoryTitleKey);
        case SectionKind::showMore: return {};
    }
    return {};
}

std::size_t ProgramDetailViewController::numberOfRows(platform::ListView&, std::size_t section) {
    sortSections();
    // An index past the end counts as an empty section instead of reading outside the vector.
    if (section >= sections.size()) return 0;
    switch (sections[section]) {
        case SectionKind::summary: return 1;
        // Collapsed: three tasks and the Show more row.
        case SectionKind::programTasks:
            // The extra one is the Show more row. With three collapsed rows, seven tasks give
            // min(7, 4) = 4 rows, while two tasks give 2, so the Show more index is not reached.
            // Once the flag is cleared, all seven are counted.
            return shouldShowMoreProgramRow ? std::min(programTasks.size(), CollapsedTaskRows + 1) : programTasks.size();
        // The same minimum decides in cellForRow which history row is the last visible one, so the
        // two must change together.
        case SectionKind::history: return std::min(history.size(), HistoryRows);
        case SectionKind::showMore: return 1;
    }
    return 0;
}

// Returns null for a section or history row that does not exist. Elsewhere the dequeued cell goes
// back even when it could not be filled.
std::shared_ptr<platform::ListCell> ProgramDetailViewController::cellForRow(platform::ListView& list, const platform::IndexPath& path) {
    sortSections();
    if (path.section >= sections.size()) return nullptr;
    switch (sections[path.section]) {
        case SectionKind::summary: {
            auto cell = list.dequeueReusableCell(SummaryCellIdentifier, path);
            // If the cell has another class, or there is no program yet, the cell is returned
            // without being configured.
            if (auto summary = std::dynamic_pointer_cast<ProgramSummaryCell>(cell); summary && program)
                summary->configureWithProgram(program);
            return cell;
        }
        case SectionKind::programTasks: {
            // Must come before the task lookup: index 3 is also a valid task index when there are
            // more than three tasks, and the Show more row takes that task's place while
            // collapsed.
            if (shouldShowMoreProgramRow && path.row == CollapsedTaskRows) {
                auto cell = list.dequeueReusableCell(ShowMoreCellIdentifier, path);
                cell->textLabel()->setText(detailText(ShowMoreTitleKey));
                return cell;
            }
            auto cell = list.dequeueReusableCell(DetailCellIdentifier, path);
            auto row = std::dynamic_pointer_cast<ProgramDetailCell>(cell);
            // Guards the index into programTasks below. The list still gets the dequeued cell,
            // only unconfigured.
            if (!row || path.row >= programTasks.size()) return cell;
            row->chevronImage()->setHidden(false);
            const auto& entry = programTasks[path.row];
            // programTasks mixes tasks and sublevels behind one base type, so the entry's runtime
            // type picks the configuration. An entry that is neither leaves the cell as dequeued.
            if (auto task = std::dynamic_pointer_cast<NUVProgramTask>(entry)) row->configureWithTask(task);
            else if (auto sublevel = std::dynamic_pointer_cast<NUVProgramSublevel>(entry)) row->configureNextSteps(sublevel);
            // Compares with the full task count, not the visible one. With five tasks collapsed to
            // three, row 2 gives 3 against 5 and keeps its separator, as the Show more row follows
            // it; expanded, row 4 gives 5 and hides it.
            row->separatorView()->setHidden(path.row + 1 == programTasks.size());
            return cell;
        }
        case SectionKind::history: {
            if (path.row >= history.size()) return nullptr;
            // With fewer records than HistoryRows the last record is the last row; otherwise it is
            // row HistoryRows - 1, even though more records exist.
            const bool lastVisible = path.row + 1 == std::min(history.size(), HistoryRows);
            return programHistoryRow(list, history[path.row], path, lastVisible);
        }
        case SectionKind::showMore: {
            auto cell = list.dequeueReusableCell(ShowMoreCellIdentifier, path);
            cell->textLabel()->setText(detailText(ShowAllHistoryTitleKey));
            cell->setAccessoryType(platform::ListCell::AccessoryType::None);
            // Adds the button trait to the traits the cell already has instead of replacing them.
            cell->setAccessibilityTraits(cell->accessibilityTraits() | platform::AccessibilityTrait::Button);
            return cell;
        }
    }
    return nullptr;
}

// A null result means the section has no header view. heightForHeader has to agree with the cases
// here, or the list reserves room for a header that is not there.
std::shared_ptr<platform::View> ProgramDetailViewController::viewForHeader(platform::ListView& list, std::size_t section) {
    sortSections();
    // No headers while the first refresh spins over an empty screen.
    if (isActivityIndicatorVisible(*this) || section >= sections.size() || sections[section] == SectionKind::showMore)
        return nullptr;
    auto header = std::dynamic_pointer_cast<SectionHeaderView>(list.dequeueReusableHeaderFooterView(HeaderIdentifier));
    if (!header) return nullptr;
    auto label = header->sectionTitleLabel();
    if (!label) return header;
    label->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Title3, platform::FontWeight::Semibold, true));
    label->setText(sectionTitle(sections[section]));
    // The title starts at the header's margins. A reused header already has its constraint: the
    // layout's fixed inset is replaced only once.
    if (auto fixed = header->leadingConstraint(); fixed && fixed->isActive()) {
        // The fixed inset goes first, since both constraints active together would pin the title's
        // leading edge to two different positions. Once deactivated it fails the isActive test
        // above, so a reused header does not collect a second margin constraint.
        platform::LayoutConstraint::deactivate({fixed});
        platform::LayoutConstraint::activate({label->leadingAnchor().constraintEqualTo(header->layoutMarginsGuide()->leadingAnchor())});
    }
    return header;
}

std::optional<double> ProgramDetailViewController::heightForHeader(platform::ListView&, std::size_t section) {
    sortSections();
    // Tested before the indicator, so the showMore section keeps its fixed height even while the
    // indicator is visible. It has no header view, so this height is plain space above the row.
    if (section < sections.size() && sections[section] == SectionKind::showMore) return ShowMoreHeaderHeight;
    // No header view while the indicator shows: no room for one either (the list would keep an
    // automatic header's estimate for the empty one it makes).
    if (isActivityIndicatorVisible(*this)) return 0.0;
    return platform::ListView::AutomaticDimension;
}

}  // namespace zova
