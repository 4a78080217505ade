/*
 * Turns a dashboard section kind into a layout value: section() picks a builder by kind and
 * returns item sizes, spacing, insets, headers and footers together. List kinds go through
 * insetGroupedList, the compliance kind goes through complianceSection once its grid is known, and
 * the overview card and further resources are put together in the switch itself. The workshops'
 * footer and the shared insets follow the switch, because they work on a section that is already
 * built. Nothing is kept between calls.
 */
#include "Zova/programs/ui/dashboard/ProgramDashboardLayout.hpp"

#include <memory>
#include <utility>
#include <vector>

#include "Platform/ui/lists/layouts/ListConfiguration.hpp"

namespace zova {

namespace {

using platform::BoundarySupplementaryItem;
using platform::EdgeInsets;
using platform::LayoutDimension;
using platform::LayoutGroup;
using platform::LayoutItem;
using platform::LayoutSection;
using platform::LayoutSize;

LayoutSize layoutFullWidth(double estimatedHeight) {
    return {LayoutDimension::fractionalWidth(1.0), LayoutDimension::estimated(estimatedHeight)};
}

// One full-width item in a group of the axis.
std::shared_ptr<const LayoutGroup> layoutSingleRow(LayoutGroup::Axis axis, EdgeInsets itemInsets = {}) {
    // Item and group both take the full width and a height estimate of 1, so the real height has
    // to come from measuring the cell.
    LayoutItem item{layoutFullWidth(1), itemInsets};
    auto group = axis == LayoutGroup::Axis::Horizontal ? LayoutGroup::horizontal(layoutFullWidth(1), {item})
                                                       : LayoutGroup::vertical(layoutFullWidth(1), {item});
    return group.shared();
}

}  // namespace

LayoutSection ProgramDashboardLayout::insetGroupedList(const platform::LayoutEnvironment& environment,
                                                       bool hideFirstRowBottomLine) {
    platform::ListConfiguration configuration(platform::ListConfiguration::Appearance::InsetGrouped);
    if (hideFirstRowBottomLine)
        // The first row of a group is its header: no line between it and the rows it opens.
        configuration.itemSeparatorHandler = [](const platform::IndexPath& path, platform::ListSeparatorConfiguration separators) {
            // The separators arrive by value, so the change touches this row's copy: item 0 comes
            // back with its bottom line off, item 1 with what was passed in.
            if (path.item() == 0) separators.bottomVisible = false;
            return separators;
        };
    return LayoutSection::makeList(std::move(configuration), environment);
}

// Stacks the rows in the order header, circles, warning, streak. A flag that is off adds no row,
// so the flags have to agree with the cells the screen supplies.
LayoutSection ProgramDashboardLayout::complianceSection(const ComplianceGrid& grid, double sideInset) {
    std::vector<platform::LayoutElement> rows;
    rows.emplace_back(layoutSingleRow(LayoutGroup::Axis::Horizontal, {5, 0, 5, 10}));
    // Keeps the divisor in the loop at 1 or more. A grid with zero columns also has zero rows(),
    // so it gets no circle rows.
    const std::size_t columns = grid.columns == 0 ? 1 : grid.columns;
    // 17 circles in 7 columns give (17 + 6) / 7 = 3 rows of 7 places, each 1/7 wide: 21 places for
    // 17 circles.
    for (std::size_t row = 0; row < grid.rows(); ++row) {
        LayoutItem circle = LayoutItem::withSize(
            {LayoutDimension::fractionalWidth(1.0 / static_cast<double>(columns)), LayoutDimension::estimated(1)});
        auto line = LayoutGroup::horizontal(layoutFullWidth(1), circle, columns);
        line.interItemSpacing = Spacing;
        rows.emplace_back(line.shared());
    }
    if (grid.warning) rows.emplace_back(layoutSingleRow(LayoutGroup::Axis::Vertical));
    if (grid.streak) rows.emplace_back(layoutSingleRow(LayoutGroup::Axis::Vertical));

    LayoutSection section(LayoutGroup::vertical(layoutFullWidth(1), std::move(rows)));
    // Set on the section, between groups; the gap between circles is the one set on each line
    // above.
    section.interGroupSpacing = Spacing;
    // The rounded card lies exactly behind the inset content.
    section.decorationItems.push_back({BackgroundDecorationKind, {0, sideInset, SectionBottomInset, sideInset}, -1});
    section.contentInsets = {0, sideInset, SectionBottomInset, sideInset};
    return section;
}

LayoutSection ProgramDashboardLayout::section(ProgramDashboardSectionKind kind, const platform::LayoutEnvironment& environment,
                                              double sideInset, const std::optional<ComplianceGrid>& compliance) {
    LayoutSection section;
    switch (kind) {
        case ProgramDashboardSectionKind::programOverview: {
            LayoutItem card = LayoutItem::withSize(layoutFullWidth(OverviewEstimatedHeight));
            section = LayoutSection(LayoutGroup::horizontal(layoutFullWidth(OverviewEstimatedHeight), {card}));
            break;
        }
        case ProgramDashboardSectionKind::programJourney: section = insetGroupedList(environment, false); break;
        case ProgramDashboardSectionKind::programCalendarTasks:
            // Before the data there is nothing to lay out as a grid.
            if (!compliance) return insetGroupedList(environment, false);
            // Both returns of this case bypass the insets at the end of the function;
            // complianceSection has already set the same four values.
            return complianceSection(*compliance, sideInset);
        case ProgramDashboardSectionKind::programListTasks:
        case ProgramDashboardSectionKind::programResources:
        case ProgramDashboardSectionKind::programOtherTasks:
        case ProgramDashboardSectionKind::programWorkshops:
        case ProgramDashboardSectionKind::programHistory: section = insetGroupedList(environment, true); break;
        case ProgramDashboardSectionKind::moreResources: {
            LayoutItem entry = LayoutItem::withSize(layoutFullWidth(MoreResourcesEstimatedHeight));
            section = LayoutSection(LayoutGroup::vertical(layoutFullWidth(1), {entry}));
            section.interGroupSpacing = Spacing;
            section.boundarySupplementaryItems.push_back({layoutFullWidth(MoreResourcesHeaderEstimatedHeight),
                                                          "ProgramMoreResourcesHeaderCell",
                                                          BoundarySupplementaryItem::Alignment::Top,
                                                          {},
                                                          1});
            break;
        }
    }
    // Has to follow the switch: section.list is dereferenced below, and it is insetGroupedList
    // that made this kind a list section.
    if (kind == ProgramDashboardSectionKind::programWorkshops) {
        section.boundarySupplementaryItems.push_back(
            {layoutFullWidth(1), "ProgramWorkshopFooterView", BoundarySupplementaryItem::Alignment::Bottom, {}, 1});
        // A list section lays out its footer only through its own footer mode (as the section
        // footer kind); the cells answer the workshop footer for both kinds.
        section.list->footerMode = platform::ListConfiguration::FooterMode::Supplementary;
    }
    // Assigned last, so it replaces whatever insets the list builder came with.
    section.contentInsets = {0, sideInset, SectionBottomInset, sideInset};
    return section;
}

}  // namespace zova
