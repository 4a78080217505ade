// The dashboard's layout on screen: the compliance circles in rows of the kind's columns at the
// default and an accessibility text size, monthly and quarterly; the side insets by width class
// (and after a resize); the background behind the compliance content; the early plain list.

#include <algorithm>
#include <map>
#include <vector>

#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/lists/core/LayoutAttributes.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "tests/Zova/programs/ui/dashboard/screen/DashboardScreenTestSupport.hpp"

namespace dashboardscreentest {
namespace {

using Case = ProgramDashboardViewControllerV2::ProgramCellIdentifier::Case;
using zovatest::ProgramDashboardRoutes;

// The fixtures' day: 2026-07-15 16:00 UTC.
constexpr double FixtureNow = 1'784'131'200;

// Opens the real dashboard screen on stored fixtures and measures the frames its grid layout
// produces. SetUp fixes the clock, loads the fixtures and saves the groups as expanded before a
// test opens a screen; open then pushes it and waits until it is quiet. The static helpers go from
// a section kind to its index in the data source's snapshot, and from there to the layout
// attributes of its items. After a change of text size, profile or window size, layOut must run
// before frames are read, or they may still be the old ones.
class DashboardLayoutScreenTest : public DashboardScreenTest {
protected:
    void SetUp() override {
        DashboardScreenTest::SetUp();
        // The clock is set before the fixtures and the screens, so what depends on today's date is
        // worked out for the fixtures' day.
        platform::Clock::shared().set(platform::Date{FixtureNow});
        useDashboardFixtures();
        // Every group open, so the circles are rows of the grid.
        const std::vector<zova::NUVActivityType> open{zova::ProgramSectionStatus::listTasksSection(),
                                                      zova::ProgramSectionStatus::monthlyTasksSection(),
                                                      zova::ProgramSectionStatus::otherTasksSection()};
        // Both programs are prepared, since the circles test opens one after the other within a
        // single SetUp.
        for (std::int64_t programID : {ProgramDashboardRoutes::MonthlyProgramID, ProgramDashboardRoutes::QuarterlyProgramID})
            zova::NUVProgramPersistenceService::saveProgramSectionExpandStatus(open, programID);
        settle();
    }
    std::shared_ptr<ProgramDashboardViewControllerV2> open(std::int64_t programID) {
        auto screen = makeScreen(true, programID, ProgramDashboardRoutes::StoreID);
        push(screen);
        // An EXPECT, because gtest's ASSERT macros return without a value and do not compile in a
        // function that returns one. A screen that does not settle is recorded as a failure and
        // still handed back.
        EXPECT_TRUE(quiet(screen));
        layOut(screen);
        return screen;
    }
    // Pending work is settled first, as it may change the content; layoutIfNeeded then applies
    // outstanding layout at once, so the frames read next are current.
    void layOut(const std::shared_ptr<ProgramDashboardViewControllerV2>& screen) {
        driver->settle();
        screen->view()->layoutIfNeeded();
    }
    // Looks the section up by kind, so tests do not depend on its position. The result is empty
    // when the snapshot does not hold the section.
    static std::optional<std::size_t> sectionOf(const ProgramDashboardViewControllerV2& screen, SectionKind kind) {
        return screen.dataSource->snapshot().indexOfSection(kind);
    }
    // The circles' frames, row by row (top to bottom), each row's circles by their left edge.
    static std::vector<std::vector<platform::Rect>> circleRows(ProgramDashboardViewControllerV2& screen) {
        // The ordered map groups circles by their top edge and yields the rows from top to bottom.
        // Keys are compared exactly, so circles share a row only if their tops are identical:
        // twelve circles with two distinct tops become two rows.
        std::map<double, std::vector<platform::Rect>> rows;
        auto section = sectionOf(screen, SectionKind::programCalendarTasks);
        if (!section) return {};
        auto layout = screen.gridView()->collectionViewLayout();
        const auto items = screen.dataSource->snapshot().itemIdentifiers(SectionKind::programCalendarTasks);
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Other rows are skipped, but the index still counts them, because the index path
            // needs the item's place in the whole section.
            if (items[i].kind() != Case::programComplainceActivityCell) continue;
            auto attributes = layout->layoutAttributesForItem(platform::IndexPath::forItem(i, *section));
            // An item the layout gives no attributes for is left out, which shows up as a short
            // row in the size checks.
            if (attributes) rows[attributes->frame().minY()].push_back(attributes->frame());
        }
        std::vector<std::vector<platform::Rect>> out;
        for (auto& [top, row] : rows) {
            // Callers rely on this order: front is the leftmost circle and back the rightmost when
            // the width of a row is measured.
            std::sort(row.begin(), row.end(), [](const auto& a, const auto& b) { return a.minX() < b.minX(); });
            out.push_back(row);
        }
        return out;
    }
    static std::vector<std::size_t> rowSizes(const std::vector<std::vector<platform::Rect>>& rows) {
        std::vector<std::size_t> sizes;
        for (const auto& row : rows) sizes.push_back(row.size());
        return sizes;
    }
    // The laid-out frame of the compliance section's first row of the kind.
    static std::optional<platform::Rect> rowFrame(ProgramDashboardViewControllerV2& screen, Case kind) {
        auto section = sectionOf(screen, SectionKind::programCalendarTasks);
        if (!section) return std::nullopt;
        const auto items = screen.dataSource->snapshot().itemIdentifiers(SectionKind::programCalendarTasks);
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].kind() != kind) continue;
            auto attributes = screen.gridView()->collectionViewLayout()->layoutAttributesForItem(platform::IndexPath::forItem(i, *section));
            if (attributes) return attributes->frame();
            // Only the first item of the kind counts; if it has no attributes, later ones are not
            // tried.
            return std::nullopt;
        }
        return std::nullopt;
    }
    // Asks the snapshot and not the layout, so it tells whether the row exists even where rowFrame
    // finds no frame.
    static bool hasRow(ProgramDashboardViewControllerV2& screen, Case kind) {
        const auto items = screen.dataSource->snapshot().itemIdentifiers(SectionKind::programCalendarTasks);
        return std::any_of(items.begin(), items.end(), [kind](const auto& item) { return item.kind() == kind; });
    }
};

TEST_F(DashboardLayoutScreenTest, ComplianceCirclesFillRowsOfTheKindsColumnsAtEveryTextSize) {
    // The rows hold circle counts, first at the Large size, then at the largest accessibility
    // size. Each list adds up to the same twelve circles: 6 + 6 and 3 + 3 + 3 + 3 for monthly, 4 +
    // 4 + 4 and six times 2 for quarterly.
    struct Expectation {
        std::int64_t program;
        std::vector<std::size_t> rows, accessibleRows;
        bool streak, warning;
    };
    for (const auto& c : {Expectation{ProgramDashboardRoutes::MonthlyProgramID, {6, 6}, {3, 3, 3, 3}, true, true},
                          Expectation{ProgramDashboardRoutes::QuarterlyProgramID, {4, 4, 4}, {2, 2, 2, 2, 2, 2}, false, false}}) {
        SCOPED_TRACE(c.program);
        driver->setContentSizeCategory(platform::ContentSizeCategory::Large);
        auto screen = open(c.program);
        ASSERT_TRUE(sectionOf(*screen, SectionKind::programCalendarTasks));
        auto rows = circleRows(*screen);
        EXPECT_EQ(rowSizes(rows), c.rows);
        EXPECT_EQ(hasRow(*screen, Case::programComplianceStreakCell), c.streak);
        for (const auto& row : rows)
            for (const auto& circle : row) {
                // A minimum height keeps collapsed circles from passing, since frames of no height
                // would satisfy the overlap check below.
                EXPECT_GT(circle.height(), 10);
                EXPECT_NEAR(circle.width(), row.front().width(), 0.5);
            }
        // Rows follow one another without overlapping.
        for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_GE(rows[i].front().minY(), rows[i - 1].front().maxY());
        // The warning, then the streak, each in a place of its own below the circles, as wide as
        // a row of circles (not in a repeat of the header's inset place).
        EXPECT_EQ(hasRow(*screen, Case::programWarningMessageCell), c.warning);
        // Guards the front and back calls that follow, which are undefined on an empty list.
        ASSERT_FALSE(rows.empty());
        double below = rows.back().front().maxY();
        // Measured from the left edge of the first circle to the right edge of the last, so the
        // gaps between circles are included.
        const double circlesWidth = rows.front().back().maxX() - rows.front().front().minX();
        for (Case kind : {Case::programWarningMessageCell, Case::programComplianceStreakCell}) {
            auto frame = rowFrame(*screen, kind);
            // The quarterly program has neither row, so both rounds end here.
            if (!frame) continue;
            EXPECT_GE(frame->minY(), below) << static_cast<int>(kind);
            EXPECT_GT(frame->height(), 10) << static_cast<int>(kind);
            EXPECT_NEAR(frame->width(), circlesWidth, 0.5) << static_cast<int>(kind);
            // Moves the limit down, which enforces the order: if the circles end at 300 and the
            // warning takes 310 to 350, the streak may not start above 350.
            below = frame->maxY();
        }

        // The size changes while the screen is open, so the existing layout has to regroup the
        // same circles.
        driver->setContentSizeCategory(platform::ContentSizeCategory::AccessibilityExtraExtraExtraLarge);
        layOut(screen);
        EXPECT_EQ(rowSizes(circleRows(*screen)), c.accessibleRows);
        driver->setContentSizeCategory(platform::ContentSizeCategory::Large);
        // Popped without animation, so the next program's screen is not pushed on top of this one.
        navigation->popViewController(false);
        driver->runUntilIdle();
    }
}

TEST_F(DashboardLayoutScreenTest, TheComplianceBackgroundLiesBehindItsInsetContent) {
    auto screen = open(ProgramDashboardRoutes::MonthlyProgramID);
    auto section = sectionOf(*screen, SectionKind::programCalendarTasks);
    ASSERT_TRUE(section);
    auto layout = screen->gridView()->collectionViewLayout();
    // The background is a decoration view, not an item, so it is found by its kind name together
    // with the section's index.
    auto background = layout->layoutAttributesForDecorationView("SectionBackgroundDecorationView", platform::IndexPath::forItem(0, *section));
    ASSERT_TRUE(background);
    const auto card = background->frame();
    EXPECT_NEAR(card.minX(), 20, 0.5);
    EXPECT_NEAR(card.maxX(), screen->view()->bounds().width() - 20, 0.5);
    // The circles must lie within the card on all four sides; only the right edge is given half a
    // point of slack.
    for (const auto& row : circleRows(*screen))
        for (const auto& circle : row) {
            EXPECT_GE(circle.minX(), card.minX());
            EXPECT_LE(circle.maxX(), card.maxX() + 0.5);
            EXPECT_GE(circle.minY(), card.minY());
            EXPECT_LE(circle.maxY(), card.maxY());
        }
}

TEST_F(DashboardLayoutScreenTest, SideInsetsFollowTheWidthClass) {
    auto screen = open(ProgramDashboardRoutes::MonthlyProgramID);
    auto layout = std::dynamic_pointer_cast<platform::CompositionalLayout>(screen->gridView()->collectionViewLayout());
    ASSERT_TRUE(layout);
    // Lays out before each reading, as the prepared section changes with the width. A missing
    // section gives -1, which cannot be mistaken for an inset of 20.
    auto overviewInset = [&] {
        layOut(screen);
        const auto& prepared = layout->preparedSection(0);
        return prepared ? prepared->contentInsets.left : -1;
    };
    EXPECT_EQ(overviewInset(), 20);

    // A view pinned to the readable guide: the solver's own answer for its left edge.
    auto probe = std::make_shared<platform::View>();
    // Otherwise the view's autoresizing mask would add constraints of its own that conflict with
    // the four below.
    probe->setTranslatesAutoresizingMaskIntoConstraints(false);
    screen->view()->addSubview(probe);
    auto guide = screen->view()->readableContentGuide();
    platform::LayoutConstraint::activate({probe->leadingAnchor().constraintEqualTo(guide->leadingAnchor()),
                                          probe->topAnchor().constraintEqualTo(screen->view()->topAnchor()),
                                          probe->widthAnchor().constraintEqualToConstant(1),
                                          probe->heightAnchor().constraintEqualToConstant(1)});
    auto probedEdge = [&] {
        layOut(screen);
        return probe->frame().minX();
    };
    driver->applyProfile(platform::DeviceProfile::tablet());
    const double readable = probedEdge();
    // Makes sure the tablet's margin really differs from the compact 20; if they were equal, the
    // next checks could not tell the two apart.
    EXPECT_GT(readable, 20);
    EXPECT_DOUBLE_EQ(overviewInset(), readable);
    const auto& compliance = layout->preparedSection(*sectionOf(*screen, SectionKind::programCalendarTasks));
    ASSERT_TRUE(compliance);
    // The card's inset is set separately from the content's, so it is checked on its own; if it
    // stayed at 20, the background would stick out past the other sections.
    EXPECT_DOUBLE_EQ(compliance->decorationItems.front().contentInsets.left, readable);

    // Narrowed to a compact width and back.
    const auto wide = window->frame().size;
    // Only the width shrinks, the height stays, so the change of inset can come from nothing but
    // the width.
    driver->resizeWindow({375, wide.height});
    EXPECT_EQ(overviewInset(), 20);
    driver->resizeWindow(wide);
    // The edge is measured anew instead of reusing the earlier value. The two calls may run in
    // either order, as each lays out first.
    EXPECT_DOUBLE_EQ(overviewInset(), probedEdge());
}

TEST_F(DashboardLayoutScreenTest, BeforeTheDataControllerTheComplianceSectionIsAPlainList) {
    auto screen = open(ProgramDashboardRoutes::MonthlyProgramID);
    auto section = sectionOf(*screen, SectionKind::programCalendarTasks);
    ASSERT_TRUE(section);
    // Dropped only after the screen has opened, so the data source still knows the section and
    // sectionLayout is asked directly for the state without a controller.
    screen->programDataController.reset();
    auto plain = screen->sectionLayout(*section, {{375, 700}, screen->view()->traitCollection()});
    ASSERT_TRUE(plain && plain->list);
    EXPECT_EQ(plain->contentInsets, platform::EdgeInsets{});
    EXPECT_TRUE(plain->decorationItems.empty());
}

TEST_F(DashboardLayoutScreenTest, AnIndexTheDataSourceDoesNotHoldStopsTheDevBuild) {
    auto screen = open(ProgramDashboardRoutes::MonthlyProgramID);
    // The threadsafe style runs the test again from the start in a new process, which avoids
    // forking a process that may already have threads. SetUp and open therefore run in the child
    // too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Valid indices end at the count minus one, so with 4 sections this asks for 7. The message
    // must name that same number.
    const std::size_t beyond = screen->dataSource->snapshot().numberOfSections() + 3;
    EXPECT_DEATH((void)screen->sectionLayout(beyond, {{375, 700}, {}}),
                 "Section cannot be determined for no: " + std::to_string(beyond) + "!!!");
}

}  // namespace
}  // namespace dashboardscreentest
