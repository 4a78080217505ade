// The older dashboard's layout: one section at a time from the screen's state, every height
// outside the journey list measured on a fresh sizing view from the cell's own layout resource at
// the content width, the two card sections kept while the screen reader runs.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Platform/runtime/Fatal.hpp"
#include "Platform/store/ManagedObject.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/lists/layouts/ListConfiguration.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/api/NUVConsole.hpp"
#include "Zova/discover/ui/RoundedSupplementaryFooterView.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/kit/MultiLineButton.hpp"
#include "Zova/kit/NoItemCollectionViewCell.hpp"
#include "Zova/kit/ReadableSideMargin.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/ui/dashboard/ComplianceActivityCircle.hpp"
#include "Zova/programs/ui/dashboard/ComplianceSectionBackgroundDecorationView.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardOverviewCellV2.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardViewController.hpp"
#include "Zova/programs/ui/dashboard/ProgramTaskSectionBackgroundDecorationView.hpp"
#include "Zova/programs/ui/journeys/ComplianceActivityCircleItemCell.hpp"
#include "Zova/programs/ui/journeys/ProgramDashboardSupplementaryFooterView.hpp"
#include "Zova/programs/ui/journeys/ProgramDashboardSupplementaryHeaderView.hpp"
#include "Zova/programs/ui/journeys/ProgramTaskCell.hpp"

namespace zova {

namespace {

using platform::BoundarySupplementaryItem;
using platform::LayoutDimension;
using platform::LayoutGroup;
using platform::LayoutItem;
using platform::LayoutSection;
using platform::LayoutSize;

constexpr const char* CellSizingFailure = "Cannot create new cell for height estimates";
constexpr const char* HeaderSizingFailure = "Cannot create new header supplementary";
constexpr const char* FooterSizingFailure = "Cannot create new footer supplementary";
constexpr const char* NoTaskSectionFailure = "program tasks section is not there. layout should not be called";

// A programming error: the end in a debug build; in release one log line and the step goes on.
void olderLayoutProgrammingError(const char* message) {
#ifndef NDEBUG
    platform::detail::fatal(message);
#else
    NUVConsole::write(NUVConsole::Level::Error, message);
#endif
}

// The width in target is binding at priority 1000 and the height yields at 50, so a target of 350
// by 0 gives back the height the content needs at 350 points wide, not zero.
double olderLayoutFittedHeight(platform::View& view, platform::Size target) {
    return view.systemLayoutSizeFitting(target, 1000, 50).height;
}

// Used both for a group and for the items inside it. The width fraction is taken from the
// container, so an item of this size fills its group's width.
LayoutSize olderLayoutFullWidth(double height) {
    return {LayoutDimension::fractionalWidth(1.0), LayoutDimension::absolute(height)};
}

std::string olderLayoutText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

}  // namespace

// Callers dereference the result at once, so this has to return a view even when the resource is
// missing, has no objects or ends with an object of another type. In those cases a debug build
// stops in olderLayoutProgrammingError, and a release build logs and goes on with a default
// constructed T. That is why T needs a default constructor and why callers test each label, button
// and constraint before using it.
template <class T>
std::shared_ptr<T> ProgramDashboardViewController::sizingView(const char* layoutName, const char* failure) {
    std::shared_ptr<T> made;
    if (platform::LayoutResource::exists(layoutName)) {
        // The screen is passed along as a shared pointer, so it must already be owned by one;
        // shared_from_this throws otherwise, for example inside a constructor.
        auto objects = platform::LayoutResource::load(layoutName, shared_from_this());
        // The last object of the resource is taken as the view. The cast leaves made null when
        // that object is not a T, which leads into the fallback below.
        if (!objects.empty()) made = std::dynamic_pointer_cast<T>(objects.back());
    }
    if (!made) {
        olderLayoutProgrammingError(failure);
        made = std::make_shared<T>();
    }
    ++sizingViewsMade_;
    return made;
}

// The layout keeps no section data of its own. It asks the provider for a section by index, and
// the provider builds it from the screen's state at that moment, so a change in sections,
// programTasks or history shows once the layout asks again.
std::shared_ptr<platform::CompositionalLayout> ProgramDashboardViewController::createLayout() {
    platform::CompositionalConfiguration configuration;
    configuration.interSectionSpacing = InterSectionSpacing;
    configuration.scrollDirection = platform::CompositionalConfiguration::ScrollDirection::Vertical;
    // A weak reference keeps the provider from holding the screen alive. When the layout outlives
    // the screen, the lock fails and the provider answers with no section.
    auto weak = weakSelf();
    auto layout = std::make_shared<platform::CompositionalLayout>(
        [weak](std::size_t index, const platform::LayoutEnvironment& environment) -> std::optional<LayoutSection> {
            auto screen = weak.lock();
            // The index is checked against the current sections, which may have become shorter
            // than the list the layout is still working through.
            if (!screen || index >= screen->sections.size()) return std::nullopt;
            switch (screen->sections[index]) {
                case SectionKind::programOverview: return screen->overviewSectionLayout();
                case SectionKind::programProgressJourney: return screen->progressJourneySectionLayout(environment);
                case SectionKind::complianceActivities: return screen->complianceActivitiesSectionLayout();
                case SectionKind::programTasks: return screen->programTasksSectionLayout();
            }
            return std::nullopt;
        },
        configuration);
    // The two card sections name these element kinds in their decorationItems, so both must be
    // registered before the layout builds such a section.
    layout->registerDecorationView<ComplianceSectionBackgroundDecorationView>(ComplianceSectionBackgroundDecorationView::ElementKind);
    layout->registerDecorationView<ProgramTaskSectionBackgroundDecorationView>(ProgramTaskSectionBackgroundDecorationView::ElementKind);
    return layout;
}

double ProgramDashboardViewController::sideInset() {
    return readableSideMargin(*view(), CompactSideInset);
}

// The width is what remains between the side insets: a grid 390 wide with insets of 20 gives 350.
// The same insets go into each section's contentInsets, and the two must stay equal or text would
// wrap differently in the measured view than on screen.
platform::Size ProgramDashboardViewController::sizingTargetSize() {
    if (!isViewLoaded()) return {0, 0};
    const double inset = sideInset();
    // A grid that has no width yet would give a negative number, for example 0 - 20 - 20 = -40;
    // the clamp turns it into 0.
    return {std::max(0.0, gridView()->bounds().width() - inset - inset), 0};
}

LayoutSection ProgramDashboardViewController::overviewSectionLayout() {
    auto cell = std::make_shared<ProgramDashboardOverviewCellV2>();
    // This cell is built directly and does not pass through sizingView, so it is counted here to
    // keep sizingViewsMade() right.
    ++sizingViewsMade_;
    const double height = olderLayoutFittedHeight(*cell, sizingTargetSize());
    cell->prepareForReuse();
    LayoutSection section(LayoutGroup::horizontal(olderLayoutFullWidth(height), {LayoutItem::withSize(olderLayoutFullWidth(height))}));
    const double inset = sideInset();
    section.contentInsets = {20, inset, 0, inset};
    return section;
}

// Row heights are left to the list section, which works from the environment it is given; this is
// why no sizing view is made here. Only the side insets are set, to line the list up with the
// other sections.
LayoutSection ProgramDashboardViewController::progressJourneySectionLayout(const platform::LayoutEnvironment& environment) {
    platform::ListConfiguration configuration(platform::ListConfiguration::Appearance::InsetGrouped);
    auto section = LayoutSection::makeList(std::move(configuration), environment);
    const double inset = sideInset();
    section.contentInsets = {0, inset, 0, inset};
    return section;
}

LayoutSection ProgramDashboardViewController::complianceActivitiesSectionLayout() {
    // The stored section is used only while the screen reader runs, but each full pass below
    // stores one. A section is therefore ready when the reader is switched on after a pass.
    if (cachedComplianceActivitiesLayout && platform::Accessibility::shared().settings().screenReaderRunning)
        return *cachedComplianceActivitiesLayout;
    const auto target = sizingTargetSize();
    // At least one circle per row: a zero would make the width fraction a division by zero, and
    // row.size() == perRow would never hold.
    const std::size_t perRow = static_cast<std::size_t>(std::max(1, ComplianceActivityCircle::itemsPerRow(activityType)));
    // Rows of N circles, each circle at its own height, each row as tall as its tallest circle:
    // one row of fractional widths 1/N holds only N of the twelve periods.
    std::vector<platform::LayoutElement> rows;
    std::vector<platform::LayoutElement> row;
    double rowHeight = 0;
    double total = 0;
    // Moves the collected circles into one finished row and adds its height to the total. With 12
    // circles, 5 per row and each 90 high, it runs after the 5th and 10th and once after the loop,
    // giving rows of 5, 5 and 2 and a total of 270.
    auto closeRow = [&] {
        // When the count divides evenly, such as 10 circles at 5 per row, the call after the loop
        // finds nothing left and must not add an empty row.
        if (row.empty()) return;
        rows.emplace_back(LayoutGroup::horizontal(olderLayoutFullWidth(rowHeight), std::move(row)).shared());
        total += rowHeight;
        // The row was moved from just above, which leaves its content unspecified; clearing makes
        // it surely empty for the next circles.
        row.clear();
        rowHeight = 0;
    };
    for (const auto& activity : complianceActivities) {
        auto cell = sizingView<ComplianceActivityCircleItemCell>(ComplianceActivityCircleItemCell::LayoutName, CellSizingFailure);
        // The title is set before measuring because its length can change the height.
        if (auto label = cell->label()) label->setText(activity.title);
        const double height = olderLayoutFittedHeight(*cell, target);
        rowHeight = std::max(rowHeight, height);
        // The width is a fraction of a full row even in a short last row, so 2 circles at 5 per
        // row take two fifths of the width and stay in line with the rows above.
        row.push_back(LayoutItem::withSize(
            {LayoutDimension::fractionalWidth(1.0 / static_cast<double>(perRow)), LayoutDimension::absolute(height)}));
        cell->prepareForReuse();
        if (row.size() == perRow) closeRow();
    }
    closeRow();
    // The outer group has to be as tall as all its rows together. With no activities the total is
    // 0 and the section still carries its header and footer.
    LayoutSection section(LayoutGroup::vertical(olderLayoutFullWidth(total), std::move(rows)));
    section.interGroupSpacing = 20;
    const double inset = sideInset();
    section.contentInsets = {0, inset, 0, inset};
    section.boundarySupplementaryItems.push_back({{LayoutDimension::fractionalWidth(1.0), headerHeight(SectionKind::complianceActivities)},
                                                  HeaderKind,
                                                  BoundarySupplementaryItem::Alignment::Top,
                                                  {},
                                                  1});
    section.boundarySupplementaryItems.push_back({{LayoutDimension::fractionalWidth(1.0), footerHeight(SectionKind::complianceActivities)},
                                                  FooterKind,
                                                  BoundarySupplementaryItem::Alignment::Bottom,
                                                  {},
                                                  1});
    // The card uses the same side insets as the content, and its z index of -1 puts it behind the
    // circles, while header and footer lie above at 1.
    section.decorationItems.push_back({ComplianceSectionBackgroundDecorationView::ElementKind, {0, inset, 0, inset}, -1});
    cachedComplianceActivitiesLayout = section;
    return section;
}

std::optional<LayoutSection> ProgramDashboardViewController::programTasksSectionLayout() {
    if (cachedProgramTasksLayout && platform::Accessibility::shared().settings().screenReaderRunning) return cachedProgramTasksLayout;
    // The stored section is tried before this check, so it can still be returned; a new one is not
    // measured until the view is loaded.
    if (!isViewLoaded()) return std::nullopt;
    const auto target = sizingTargetSize();
    std::vector<platform::LayoutElement> items;
    double total = 0;
    if (!programTasks.empty()) {
        // The section's position depends on which sections are shown, so it is looked up. With
        // overview, compliance and tasks, the index paths below carry section 2. The lookup is
        // needed only when there are tasks to configure.
        auto found = std::find(sections.begin(), sections.end(), SectionKind::programTasks);
        if (found == sections.end()) {
            olderLayoutProgrammingError(NoTaskSectionFailure);
            return std::nullopt;
        }
        const auto taskSection = static_cast<std::size_t>(found - sections.begin());
        for (std::size_t row = 0; row < programTasks.size(); ++row) {
            auto cell = sizingView<ProgramTaskCell>(ProgramTaskCell::LayoutName, CellSizingFailure);
            // The cell gets its content, fonts and separator state before it is measured, since
            // the height depends on them.
            configureTaskCell(*cell, platform::IndexPath::forItem(row, taskSection));
            const double height = olderLayoutFittedHeight(*cell, target);
            items.push_back(LayoutItem::withSize(olderLayoutFullWidth(height)));
            total += height;
            cell->prepareForReuse();
        }
    } else {
        // Without tasks the section holds one placeholder cell, so its group is never empty. The
        // margins and text are set first because both add to the measured height.
        auto cell = sizingView<NoItemCollectionViewCell>(NoItemCollectionViewCell::LayoutName, CellSizingFailure);
        if (auto top = cell->labelTopConstraint()) top->setConstant(NoItemMargin);
        if (auto bottom = cell->labelBottomConstraint()) bottom->setConstant(NoItemMargin);
        if (auto label = cell->noItemDescriptionLabel()) label->setText(olderLayoutText(NoActiveTasksKey));
        total = olderLayoutFittedHeight(*cell, target);
        items.push_back(LayoutItem::withSize(olderLayoutFullWidth(total)));
        cell->prepareForReuse();
    }
    LayoutSection section(LayoutGroup::vertical(olderLayoutFullWidth(total), std::move(items)));
    const double inset = sideInset();
    section.contentInsets = {0, inset, TaskSectionBottomInset, inset};
    // Measured once and kept, because the header item and the top edge of the card must use the
    // same height, and each call to headerHeight makes another sizing view.
    const auto header = headerHeight(SectionKind::programTasks);
    section.boundarySupplementaryItems.push_back(
        {{LayoutDimension::fractionalWidth(1.0), header}, HeaderKind, BoundarySupplementaryItem::Alignment::Top, {0, 0, 0, 0}, 1});
    double bottomExtra = 0;
    // The footer exists only while there is history. This choice is part of the stored section, so
    // a change between empty and filled history needs a newly built one.
    if (!history.empty()) {
        const auto footer = footerHeight(SectionKind::programTasks);
        section.boundarySupplementaryItems.push_back(
            {{LayoutDimension::fractionalWidth(1.0), footer}, RoundedFooterKind, BoundarySupplementaryItem::Alignment::Bottom, {}, 1});
        // The card has to end above the footer and the section's bottom inset: a footer of 44
        // gives 44 + 8 = 52. Without a footer this stays 0.
        bottomExtra = footer.value + TaskSectionBottomInset;
    }
    // The top inset equals the header height, so the card starts below the header and lies behind
    // the task cells only.
    section.decorationItems.push_back({ProgramTaskSectionBackgroundDecorationView::ElementKind, {header.value, inset, bottomExtra, inset}, -1});
    cachedProgramTasksLayout = section;
    return section;
}

LayoutDimension ProgramDashboardViewController::headerHeight(SectionKind kind) {
    const auto target = sizingTargetSize();
    if (kind == SectionKind::complianceActivities) {
        auto header = sizingView<ProgramDashboardSupplementaryHeaderView>(ProgramDashboardSupplementaryHeaderView::LayoutName,
                                                                          HeaderSizingFailure);
        // The title follows activityType, so the measured height is valid only for the type set at
        // this moment.
        if (auto title = header->title()) title->setText(headerTitle(activityType));
        return LayoutDimension::absolute(olderLayoutFittedHeight(*header, target));
    }
    if (kind == SectionKind::programTasks) {
        auto header = sizingView<TitleSupplementaryView>(TitleSupplementaryView::LayoutName, HeaderSizingFailure);
        TitleSupplementaryView::Configuration configuration;
        // Measured with this text while the header shows the tasks title (kept as it was).
        configuration.title = olderLayoutText(TasksHeaderEstimateKey);
        configuration.isSeeAllHidden = true;
        configuration.leadingInset = 20;
        header->configure(configuration);
        return LayoutDimension::absolute(olderLayoutFittedHeight(*header, target));
    }
    // The other kinds have no header; they get zero height without a sizing view being made.
    return LayoutDimension::absolute(0);
}

// For the compliance section the result depends on the program: the warning and the button are
// shown or hidden first, then the remaining content is measured. When both are hidden the result
// is EmptyFooterHeight, 16, instead of a measurement.
LayoutDimension ProgramDashboardViewController::footerHeight(SectionKind kind) {
    const auto target = sizingTargetSize();
    if (kind == SectionKind::programTasks) {
        auto footer = sizingView<RoundedSupplementaryFooterView>(RoundedSupplementaryFooterView::LayoutName, FooterSizingFailure);
        if (auto button = footer->button()) button->setTitle(olderLayoutText(ViewHistoryKey));
        return LayoutDimension::absolute(olderLayoutFittedHeight(*footer, target));
    }
    if (kind != SectionKind::complianceActivities) return LayoutDimension::absolute(EmptyFooterHeight);
    auto footer = sizingView<ProgramDashboardSupplementaryFooterView>(ProgramDashboardSupplementaryFooterView::LayoutName,
                                                                      FooterSizingFailure);
    auto disclaimer = footer->disclaimerLabel();
    auto button = footer->button();
    if (disclaimer) disclaimer->setHidden(!(program && program->shouldShowComplianceWarning()));
    auto current = program ? program->currentComplianceTask() : nullptr;
    // A task whose completion is unknown counts as open, so the button shows. It is hidden when
    // there is no program, no current task or the task is completed.
    if (button) button->setHidden(!current || current->completed().value_or(false));
    auto level = program ? program->currentLevel() : nullptr;
    if (disclaimer) disclaimer->setText(level ? std::optional<std::string>(level->warningMessage()) : std::nullopt);
    if (button) button->setTitle(olderLayoutText(OpenActiveTaskKey));
    // The separator line goes with the button. This reads the hidden state set above, so it has to
    // come after it.
    if (!button || button->isHidden())
        if (auto line = footer->separatorLine()) line->setHidden(true);
    // An absent view counts as shown.
    const bool bothHidden = (button && button->isHidden()) && (disclaimer && disclaimer->isHidden());
    if (auto root = footer->rootStackView()) root->setHidden(bothHidden);
    if (bothHidden) return LayoutDimension::absolute(EmptyFooterHeight);
    return LayoutDimension::absolute(olderLayoutFittedHeight(*footer, target));
}

// Fills the cell from the entry at the path's item: a task is shown as a task, a sublevel as the
// next steps. An entry of another type, or a row past the end, leaves the content as it is, while
// fonts and separator are still updated.
void ProgramDashboardViewController::configureTaskCell(ProgramTaskCell& cell, const platform::IndexPath& path) {
    const std::size_t row = path.item();
    if (!programTasks.empty() && row < programTasks.size()) {
        const auto& entry = programTasks[row];
        if (auto task = std::dynamic_pointer_cast<NUVProgramTask>(entry)) cell.configureTask(*task);
        else if (auto sublevel = std::dynamic_pointer_cast<NUVProgramSublevel>(entry)) cell.configureNextSteps(*sublevel);
    }
    cell.updateFonts();
    // The count is raised to at least 1 before subtracting, because 0 - 1 would wrap around in an
    // unsigned type. Three entries give 2, so row 2 loses its separator; with no entries the
    // result is 0.
    const std::size_t last = std::max<std::size_t>(programTasks.size(), 1) - 1;
    if (auto separator = cell.separatorView()) separator->setHidden(row == last);
}

}  // namespace zova
