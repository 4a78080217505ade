// The dashboard's sections as layout values: the compliance grid's rows by circle count and
// columns, the side insets, and which section has a header, a footer or hides a separator.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "Platform/foundation/IndexPath.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardLayout.hpp"

namespace {

using platform::EdgeInsets;
using platform::LayoutGroup;
using platform::LayoutSection;
using zova::ProgramDashboardLayout;
using Kind = zova::ProgramDashboardSectionKind;
using Grid = ProgramDashboardLayout::ComplianceGrid;

// The same 375 by 700 environment serves the tests that build a section by its kind, so a
// difference between their results comes from the kind, the side inset or the grid.
const platform::LayoutEnvironment Phone{{375, 700}, {}};

// Child groups sit in the element variant behind a shared pointer. std::get throws
// std::bad_variant_access when the element holds something else, such as a plain item, so a layout
// of the wrong shape fails the test. The returned reference lives as long as the section that owns
// the group, which is why the tests keep sections in locals.
const LayoutGroup& nested(const platform::LayoutElement& element) { return *std::get<std::shared_ptr<const LayoutGroup>>(element); }

struct GridCase {
    const char* name;
    // In the order circle count, columns, warning row, streak row.
    Grid grid;
    // The length of this list is itself an expectation: it must equal the number of subitems in
    // the section's vertical group.
    std::vector<std::size_t> rowItems;  // items per row of the grid, header first
};

TEST(ProgramDashboardLayoutTest, TheComplianceGridHasAHeaderThenRowsOfCirclesThenWarningAndStreak) {
    // Circle rows are the count divided by the columns, rounded up: 12 circles in 6 columns give
    // two rows, so with header, warning and streak the list is 1, 6, 6, 1, 1. Five circles in 4
    // columns also give two rows, and the second still counts 4 items, because a row is divided by
    // columns and not by the circles left over.
    const std::vector<GridCase> cases{
        {"monthly, default size", {12, 6, true, true}, {1, 6, 6, 1, 1}},
        {"monthly, accessibility size", {12, 3, false, true}, {1, 3, 3, 3, 3, 1}},
        {"quarterly: twelve quarters in rows of four, no streak", {12, 4, true, false}, {1, 4, 4, 4, 1}},
        {"quarterly, accessibility size", {4, 2, false, false}, {1, 2, 2}},
        {"a part row still takes a row", {5, 4, false, false}, {1, 4, 4}},
        {"no circles: the header alone", {0, 6, false, false}, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutSection section = ProgramDashboardLayout::complianceSection(c.grid, 20);
        EXPECT_FALSE(section.list);
        EXPECT_EQ(section.interGroupSpacing, 10);
        ASSERT_EQ(section.group.axis, LayoutGroup::Axis::Vertical);
        // Fatal on a mismatch, because the loop below indexes the subitems by the expected row
        // number.
        ASSERT_EQ(section.group.subitems.size(), c.rowItems.size());
        for (std::size_t row = 0; row < c.rowItems.size(); ++row) {
            const LayoutGroup& group = nested(section.group.subitems[row]);
            // A group with an explicit count is measured by that count, and one without by the
            // subitems it lists.
            const std::size_t items = group.count ? *group.count : group.subitems.size();
            EXPECT_EQ(items, c.rowItems[row]) << "row " << row;
        }
        // The header row's item keeps its insets; circle rows space their circles evenly.
        const LayoutGroup& header = nested(section.group.subitems.front());
        EXPECT_EQ(std::get<platform::LayoutItem>(header.subitems.front()).contentInsets, (EdgeInsets{5, 0, 5, 10}));
        // rows() covers circle rows alone, so counting from 1 skips the header and stops before
        // the warning and streak. With 12 circles in 4 columns this visits rows 1 to 3; with no
        // circles the loop does not run.
        for (std::size_t row = 1; row <= c.grid.rows(); ++row) {
            const LayoutGroup& circles = nested(section.group.subitems[row]);
            EXPECT_EQ(circles.axis, LayoutGroup::Axis::Horizontal);
            EXPECT_EQ(circles.interItemSpacing, 10);
            // The width value is a plain share of the row, 1/6 for six columns and 1/3 for three,
            // with the spacing of 10 not subtracted from it.
            EXPECT_DOUBLE_EQ(std::get<platform::LayoutItem>(circles.subitems.front()).size.width.value,
                             1.0 / static_cast<double>(c.grid.columns));
        }
    }
}

TEST(ProgramDashboardLayoutTest, TheComplianceBackgroundLiesBehindTheInsetContent) {
    // Two different sides show that the insets follow the argument and are not a constant.
    for (double side : {20.0, 64.0}) {
        LayoutSection section = ProgramDashboardLayout::complianceSection({12, 6, false, true}, side);
        // Must hold before front() is called, which is undefined on an empty vector.
        ASSERT_EQ(section.decorationItems.size(), 1u);
        EXPECT_EQ(section.decorationItems.front().elementKind, "SectionBackgroundDecorationView");
        // Background and content take equal insets, so the background's edges line up with the
        // content's for either side value.
        EXPECT_EQ(section.decorationItems.front().contentInsets, (EdgeInsets{0, side, 10, side}));
        EXPECT_EQ(section.contentInsets, (EdgeInsets{0, side, 10, side}));
    }
}

TEST(ProgramDashboardLayoutTest, EverySectionButTheEarlyComplianceListGetsTheSideInsets) {
    // The kinds are reached by raw value, 0 to 8. A kind added with a higher value is not covered
    // until this bound, and the one in the header and footer test, is raised.
    for (int raw = 0; raw <= 8; ++raw) {
        const Kind kind = static_cast<Kind>(raw);
        SCOPED_TRACE(raw);
        // 37 is used nowhere else in these tests, so a fixed inset could not match it by chance.
        // The grid goes to each kind, which makes the compliance kind take its circle form here
        // and not the early list.
        LayoutSection section = ProgramDashboardLayout::section(kind, Phone, 37, Grid{12, 6, false, true});
        EXPECT_EQ(section.contentInsets, (EdgeInsets{0, 37, 10, 37}));
    }
    // Before the data controller exists: a plain inset-grouped list, no side insets, no background.
    LayoutSection early = ProgramDashboardLayout::section(Kind::programCalendarTasks, Phone, 37, std::nullopt);
    // Fatal because the optional is dereferenced on the next line.
    ASSERT_TRUE(early.list);
    EXPECT_EQ(early.list->appearance, platform::ListConfiguration::Appearance::InsetGrouped);
    EXPECT_EQ(early.contentInsets, EdgeInsets{});
    EXPECT_TRUE(early.decorationItems.empty());
}

TEST(ProgramDashboardLayoutTest, OnlyWorkshopsHaveAFooterAndOnlyFurtherResourcesAHeader) {
    for (int raw = 0; raw <= 8; ++raw) {
        const Kind kind = static_cast<Kind>(raw);
        SCOPED_TRACE(raw);
        LayoutSection section = ProgramDashboardLayout::section(kind, Phone, 20, Grid{12, 6, false, true});
        // Joining the element kind with its edge lets a single comparison check which
        // supplementary views exist, where they sit and how many there are.
        std::vector<std::string> kinds;
        for (const auto& item : section.boundarySupplementaryItems)
            kinds.push_back(item.elementKind + (item.isTop() ? "@top" : "@bottom"));
        if (kind == Kind::programWorkshops) {
            EXPECT_EQ(kinds, (std::vector<std::string>{"ProgramWorkshopFooterView@bottom"}));
            // The list lays its footer out through its own footer mode.
            ASSERT_TRUE(section.list);
            EXPECT_EQ(section.list->footerMode, platform::ListConfiguration::FooterMode::Supplementary);
        } else if (kind == Kind::moreResources) {
            EXPECT_EQ(kinds, (std::vector<std::string>{"ProgramMoreResourcesHeaderCell@top"}));
        } else {
            EXPECT_TRUE(kinds.empty());
            // Some kinds, such as the overview, are not lists and have no footer mode to check.
            if (section.list) {
                EXPECT_EQ(section.list->footerMode, platform::ListConfiguration::FooterMode::None);
            }
        }
    }
}

TEST(ProgramDashboardLayoutTest, ActivityListsHideTheLineBelowTheirHeaderRowOnly) {
    // A default configuration is what each handler receives. Comparing the result with it for
    // items 1 and 4 shows that those rows get it back unchanged in all compared fields, not just
    // the bottom line.
    const platform::ListSeparatorConfiguration shown;
    for (Kind kind : {Kind::programListTasks, Kind::programResources, Kind::programOtherTasks, Kind::programWorkshops,
                      Kind::programHistory}) {
        SCOPED_TRACE(static_cast<int>(kind));
        LayoutSection section = ProgramDashboardLayout::section(kind, Phone, 20, std::nullopt);
        // Checks the list and then its handler, since both are used below.
        ASSERT_TRUE(section.list && section.list->itemSeparatorHandler);
        EXPECT_EQ(section.list->appearance, platform::ListConfiguration::Appearance::InsetGrouped);
        EXPECT_FALSE(section.list->itemSeparatorHandler(platform::IndexPath::forItem(0, 0), shown).bottomVisible);
        EXPECT_EQ(section.list->itemSeparatorHandler(platform::IndexPath::forItem(1, 0), shown), shown);
        EXPECT_EQ(section.list->itemSeparatorHandler(platform::IndexPath::forItem(4, 0), shown), shown);
    }
    LayoutSection journey = ProgramDashboardLayout::section(Kind::programJourney, Phone, 20, std::nullopt);
    ASSERT_TRUE(journey.list);
    // The journey is a list as well, but it sets no handler, so its separators are left to the
    // list's own configuration.
    EXPECT_FALSE(journey.list->itemSeparatorHandler);
}

TEST(ProgramDashboardLayoutTest, TheOverviewAndFurtherResourcesAreFullWidthItemsThatSizeThemselves) {
    LayoutSection overview = ProgramDashboardLayout::section(Kind::programOverview, Phone, 20, std::nullopt);
    EXPECT_FALSE(overview.list);
    EXPECT_EQ(overview.group.axis, LayoutGroup::Axis::Horizontal);
    EXPECT_EQ(overview.group.size.height, platform::LayoutDimension::estimated(180));
    EXPECT_EQ(overview.orthogonalScrolling, LayoutSection::OrthogonalScrolling::None);
    LayoutSection more = ProgramDashboardLayout::section(Kind::moreResources, Phone, 20, std::nullopt);
    EXPECT_EQ(more.group.axis, LayoutGroup::Axis::Vertical);
    // The subitem is a plain item directly in the group, unlike the compliance grid, whose
    // subitems are nested groups.
    EXPECT_EQ(std::get<platform::LayoutItem>(more.group.subitems.front()).size.height, platform::LayoutDimension::estimated(100));
    EXPECT_EQ(more.interGroupSpacing, 10);
    // front() relies on the header that the header and footer test establishes for this kind.
    EXPECT_EQ(more.boundarySupplementaryItems.front().size.height, platform::LayoutDimension::estimated(50));
}

}  // namespace
