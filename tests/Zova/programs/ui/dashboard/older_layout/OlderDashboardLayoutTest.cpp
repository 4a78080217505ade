// The older dashboard's measured layout on screen: the section cards, the overview's fitted
// height, the compliance circles in rows of the period kind's count, the task rows' heights, the
// empty list, the task footer and its card gap, the footer estimate without a program, the
// regular-width insets, and the caches while the screen reader runs.

#include <algorithm>
#include <map>
#include <vector>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/lists/core/LayoutAttributes.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/NoItemCollectionViewCell.hpp"
#include "Zova/programs/ui/dashboard/ComplianceSectionBackgroundDecorationView.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardOverviewCellV2.hpp"
#include "Zova/programs/ui/dashboard/ProgramTaskSectionBackgroundDecorationView.hpp"
#include "Zova/programs/ui/journeys/ProgramTaskCell.hpp"
#include "tests/Zova/programs/ui/dashboard/older/OlderDashboardTestSupport.hpp"

namespace olderdashboardtest {
namespace {

using Screen = ProgramDashboardViewController;

// Compares the geometry that the compositional layout reports with sizes worked out a second way:
// from fresh sizing cells, from the screen's own insets, or from neighbouring frames. A test
// builds a screen from the scene, reads frames through the static helpers here, and lays the
// screen out again after changing its data, since frames read before that still describe the old
// content. The helpers dereference the section index, so a kind has to be among the screen's
// sections before it is asked about. The last test counts sizing views instead, to see which
// measurements are repeated.
class OlderDashboardLayoutTest : public OlderDashboardTest {
protected:
    // Callers rely on the grid using a compositional layout: the cast gives null for another
    // class.
    static std::shared_ptr<platform::CompositionalLayout> layoutOf(Screen& screen) {
        return std::dynamic_pointer_cast<platform::CompositionalLayout>(screen.gridView()->collectionViewLayout());
    }
    // An item the layout has no attributes for comes back as a default Rect, so it shows up as a
    // failed comparison in the caller.
    static platform::Rect itemFrame(Screen& screen, Kind kind, std::size_t item) {
        auto attributes = layoutOf(screen)->layoutAttributesForItem(platform::IndexPath::forItem(item, *indexOf(screen, kind)));
        return attributes ? attributes->frame() : platform::Rect{};
    }
    // Headers and footers are looked up at item 0 of their section. A null result is an answer
    // too: the footer test uses it to show that the rounded footer is gone.
    static std::shared_ptr<platform::LayoutAttributes> boundary(Screen& screen, Kind kind, const char* elementKind) {
        return layoutOf(screen)->layoutAttributesForSupplementaryView(elementKind, platform::IndexPath::forItem(0, *indexOf(screen, kind)));
    }
    // Circle frames row by row (top to bottom), each row by its left edge.
    static std::vector<std::vector<platform::Rect>> circleRows(Screen& screen) {
        // The map keeps its keys ascending, which gives the rows from top to bottom. Keys are
        // compared exactly, so circles share a row only if their tops are the same number; twelve
        // circles at six per row make two keys of six frames.
        std::map<double, std::vector<platform::Rect>> rows;
        for (std::size_t i = 0; i < screen.complianceActivities.size(); ++i) {
            auto frame = itemFrame(screen, Kind::complianceActivities, i);
            rows[frame.minY()].push_back(frame);
        }
        std::vector<std::vector<platform::Rect>> out;
        for (auto& [top, row] : rows) {
            std::sort(row.begin(), row.end(), [](const auto& a, const auto& b) { return a.minX() < b.minX(); });
            out.push_back(row);
        }
        return out;
    }
    // Invalidates without touching the data, so a rise in the sizing count after it comes from the
    // layout pass alone.
    void pass(Screen& screen) {
        screen.gridView()->collectionViewLayout()->invalidateLayout();
        layOut(screen);
    }
};

TEST_F(OlderDashboardLayoutTest, TheCardsAreRoundedByTheirKindInOneColourAndPlacedBehindTheirSections) {
    // Built directly, without a screen: the radius and colour have to be there from construction.
    zova::ComplianceSectionBackgroundDecorationView circles(platform::Rect{0, 0, 100, 50});
    zova::ProgramTaskSectionBackgroundDecorationView tasks(platform::Rect{0, 0, 100, 50});
    EXPECT_EQ(circles.layer()->cornerRadius(), 12);
    EXPECT_EQ(tasks.layer()->cornerRadius(), 10);
    EXPECT_EQ(circles.backgroundColor(), tasks.backgroundColor());
    EXPECT_EQ(circles.backgroundColor(), std::optional<platform::Color>(zova::NUVColorAdditions::namedColor("Cell Content Background")));

    auto screen = open(10);
    auto layout = layoutOf(*screen);
    for (auto [kind, decoration] : {std::pair<Kind, const char*>{Kind::complianceActivities, zova::ComplianceSectionBackgroundDecorationView::ElementKind},
                                    {Kind::programTasks, zova::ProgramTaskSectionBackgroundDecorationView::ElementKind}}) {
        SCOPED_TRACE(decoration);
        auto attributes = layout->layoutAttributesForDecorationView(decoration, platform::IndexPath::forItem(0, *indexOf(*screen, kind)));
        ASSERT_TRUE(attributes);
        // The comparison below is not an equality, because a card may begin above its section's
        // first item.
        const auto first = itemFrame(*screen, kind, 0);
        // Behind the section's content, at its side insets.
        EXPECT_LE(attributes->frame().minY(), first.minY());
        EXPECT_NEAR(attributes->frame().minX(), screen->sideInset(), 0.5);
        EXPECT_NEAR(attributes->frame().width(), screen->sizingTargetSize().width, 0.5);
    }
}

#ifndef NDEBUG
// Built only without NDEBUG, where the stop is expected. The death test runs each call in a child
// process, so the stop does not end this run, and the message has to match as well.
TEST_F(OlderDashboardLayoutTest, ACardWokenFromALayoutResourceStops) {
    EXPECT_DEATH(zova::ComplianceSectionBackgroundDecorationView().awakeFromNib(), "not implemented");
    EXPECT_DEATH(zova::ProgramTaskSectionBackgroundDecorationView().awakeFromNib(), "not implemented");
}
#endif

// The reference cell is given no program, so the height must not depend on the text of the program
// shown.
TEST_F(OlderDashboardLayoutTest, TheOverviewIsAsTallAsAnEmptyOverviewCellFittedAtTheContentWidth) {
    auto screen = open(10);
    zova::ProgramDashboardOverviewCellV2 empty;
    const double expected = empty.systemLayoutSizeFitting(screen->sizingTargetSize(), 1000, 50).height;
    // A missing item gives a default Rect, so an expected height of zero could match by accident.
    ASSERT_GT(expected, 0);
    const auto frame = itemFrame(*screen, Kind::programOverview, 0);
    EXPECT_NEAR(frame.height(), expected, 0.5);
    // 20 is the side inset in the phone window; the regular-width test expects more than this.
    EXPECT_NEAR(frame.minX(), 20, 0.5);
}

// Twelve circles divide evenly in both cases: six per row gives 2 rows, three per row gives 4. The
// exact count is asserted first because the row count is a plain division.
TEST_F(OlderDashboardLayoutTest, CirclesGoInRowsOfTheKindsCountEachRowAsTallAsItsTallest) {
    struct Case {
        platform::ContentSizeCategory category;
        std::size_t perRow;
    };
    for (const auto& c : {Case{platform::ContentSizeCategory::Large, 6}, Case{platform::ContentSizeCategory::AccessibilityExtraExtraExtraLarge, 3}}) {
        SCOPED_TRACE(c.perRow);
        // Set before the screen is opened, so that it is built and measured at this size from the
        // start.
        driver->setContentSizeCategory(c.category);
        auto screen = open(10);
        ASSERT_EQ(screen->complianceActivities.size(), 12u);
        const auto rows = circleRows(*screen);
        ASSERT_EQ(rows.size(), 12u / c.perRow);
        const double left = screen->sideInset();
        const double width = screen->sizingTargetSize().width;
        // Running top edge: each row must start where the tallest circle of the row before ended.
        // If the first row starts at 100 and its tallest circle is 60, the second must start at
        // 160, even if its other circles are shorter.
        double top = rows.front().front().minY();
        for (const auto& row : rows) {
            ASSERT_EQ(row.size(), c.perRow);
            double tallest = 0;
            for (const auto& circle : row) {
                EXPECT_GE(circle.minX(), left - 0.5);
                EXPECT_LE(circle.maxX(), left + width + 0.5);
                // The circles share the content width with no gaps between them: a sixth each at
                // the default size, a third each at the largest.
                EXPECT_NEAR(circle.width(), width / static_cast<double>(c.perRow), 0.5);
                tallest = std::max(tallest, circle.height());
            }
            EXPECT_NEAR(row.front().minY(), top, 0.5);
            top += tallest;
        }
        // The rows together fill the room between the header and the footer.
        auto header = boundary(*screen, Kind::complianceActivities, Screen::HeaderKind);
        // After the loop, top is the bottom edge of the last row, which is where the footer has to
        // begin.
        auto footer = boundary(*screen, Kind::complianceActivities, Screen::FooterKind);
        ASSERT_TRUE(header && footer);
        EXPECT_NEAR(header->frame().maxY(), rows.front().front().minY(), 0.5);
        EXPECT_NEAR(footer->frame().minY(), top, 0.5);
        // The screen is taken off the stack so that the next size opens a new one over the root.
        navigation->popToRootViewController(false);
        driver->runUntilIdle();
    }
    driver->setContentSizeCategory(platform::ContentSizeCategory::Large);
}

// The expected heights come from the screen's own configuration of a separate cell, so a row
// measured with other content than it shows would differ here.
TEST_F(OlderDashboardLayoutTest, TaskRowsAreMeasuredAsShownAndFollowOneAnother) {
    auto screen = open(10);
    const auto section = *indexOf(*screen, Kind::programTasks);
    ASSERT_GE(screen->programTasks.size(), 2u);
    // Carries the bottom edge of the row before, so a gap or an overlap between two rows fails at
    // the later row.
    double next = itemFrame(*screen, Kind::programTasks, 0).minY();
    for (std::size_t row = 0; row < screen->programTasks.size(); ++row) {
        // A new cell for each row keeps the content of the row before out of the measurement.
        auto sizing = zova::ProgramTaskCell::loadFromLayout();
        ASSERT_TRUE(sizing);
        screen->configureTaskCell(*sizing, platform::IndexPath::forItem(row, section));
        const double expected = sizing->systemLayoutSizeFitting(screen->sizingTargetSize(), 1000, 50).height;
        const auto frame = itemFrame(*screen, Kind::programTasks, row);
        EXPECT_NEAR(frame.height(), expected, 0.5) << row;
        EXPECT_NEAR(frame.minY(), next, 0.5) << row;
        next = frame.maxY();
    }
    // The next-steps row has no date: it is not as tall as a task row with one for nothing.
    auto sized = zova::ProgramTaskCell::loadFromLayout();
    screen->configureTaskCell(*sized, platform::IndexPath::forItem(screen->programTasks.size() - 1, section));
    EXPECT_TRUE(sized->separatorView()->isHidden());
    // The same cell goes from the last row to the first, so the separator has to be shown again
    // and not just left alone.
    screen->configureTaskCell(*sized, platform::IndexPath::forItem(0, section));
    EXPECT_FALSE(sized->separatorView()->isHidden());
}

TEST_F(OlderDashboardLayoutTest, AnEmptyListIsOneMeasuredRowCountedAsTheLast) {
    auto screen = open(52);
    // Has to come after open(), which makes the program's tasks visible as its last change to the
    // store. The screen sees the edit only once viewWillAppear reads the tasks again.
    editStored(52, [](zova::NUVProgram& program) {
        for (const auto& task : program.tasks().objects()) task->setIsVisible(false);
    });
    screen->viewWillAppear(false);
    ASSERT_TRUE(settleUntil([&] { return screen->programTasks.empty(); }));
    layOut(*screen);
    // The cell is the last of the top-level objects loaded from its layout resource.
    auto empty = std::dynamic_pointer_cast<zova::NoItemCollectionViewCell>(
        platform::LayoutResource::load(zova::NoItemCollectionViewCell::LayoutName, nullptr).back());
    ASSERT_TRUE(empty);
    // The reference cell is set up by hand with the gaps and message the screen is expected to
    // use; a different gap or a text of another height would change the row's height.
    empty->labelTopConstraint()->setConstant(14);
    empty->labelBottomConstraint()->setConstant(14);
    empty->noItemDescriptionLabel()->setText(zova::NUVLocalization::sharedLocalizer().localizedValueForKey("VST.PROGRAM.NOACTIVE.TASKS.TITLE"));
    const double expected = empty->systemLayoutSizeFitting(screen->sizingTargetSize(), 1000, 50).height;
    EXPECT_NEAR(itemFrame(*screen, Kind::programTasks, 0).height(), expected, 0.5);
    auto sized = zova::ProgramTaskCell::loadFromLayout();
    // There is no task at index 0 now. Configuring that row must still work, and as the only row
    // it counts as the last, so it has no separator.
    screen->configureTaskCell(*sized, platform::IndexPath::forItem(0, *indexOf(*screen, Kind::programTasks)));
    EXPECT_TRUE(sized->separatorView()->isHidden());
}

TEST_F(OlderDashboardLayoutTest, TheTaskFooterAndItsCardGapComeOnlyWithHistory) {
    auto screen = open(10);
    ASSERT_FALSE(screen->history.empty());
    const auto section = *indexOf(*screen, Kind::programTasks);
    // Returns a copy of the prepared section, so withHistory and the references into it keep their
    // values after the sections are reloaded below.
    auto shape = [&] { return *layoutOf(*screen)->preparedSection(section); };
    auto withHistory = shape();
    ASSERT_EQ(withHistory.boundarySupplementaryItems.size(), 2u);
    const auto& header = withHistory.boundarySupplementaryItems[0];
    const auto& footer = withHistory.boundarySupplementaryItems[1];
    EXPECT_EQ(header.elementKind, Screen::HeaderKind);
    EXPECT_EQ(footer.elementKind, Screen::RoundedFooterKind);
    ASSERT_EQ(withHistory.decorationItems.size(), 1u);
    // The card leaves out the header above and, below, the footer plus the section's own bottom
    // inset of 8. With a footer 40 high the card's bottom inset is 48.
    EXPECT_DOUBLE_EQ(withHistory.decorationItems[0].contentInsets.top, header.size.height.value);
    EXPECT_DOUBLE_EQ(withHistory.decorationItems[0].contentInsets.bottom, footer.size.height.value + 8);
    EXPECT_DOUBLE_EQ(withHistory.contentInsets.bottom, 8);
    auto card = layoutOf(*screen)->layoutAttributesForDecorationView(zova::ProgramTaskSectionBackgroundDecorationView::ElementKind,
                                                                     platform::IndexPath::forItem(0, section));
    auto shownHeader = boundary(*screen, Kind::programTasks, Screen::HeaderKind);
    ASSERT_TRUE(card && shownHeader);
    // Checks the same rule on the laid-out frames, not only on the section's description.
    EXPECT_NEAR(card->frame().minY(), shownHeader->frame().maxY(), 0.5);

    // Emptied on the screen only; the store keeps its history, so nothing may read it again before
    // the checks. Reloading the sections rebuilds the layout's description from the empty list.
    screen->history.clear();
    screen->reloadSections();
    layOut(*screen);
    auto without = shape();
    ASSERT_EQ(without.boundarySupplementaryItems.size(), 1u);
    EXPECT_EQ(without.boundarySupplementaryItems[0].elementKind, Screen::HeaderKind);
    // With no footer to leave out, the gap of 8 goes too and the card reaches the end of the rows.
    EXPECT_DOUBLE_EQ(without.decorationItems[0].contentInsets.bottom, 0);
    EXPECT_FALSE(boundary(*screen, Kind::programTasks, Screen::RoundedFooterKind));
}

// The first screen is never given a program ID, so its heights have to come from fallbacks: 16 for
// a footer and 0 for the journey's header.
TEST_F(OlderDashboardLayoutTest, EstimatesWithoutAProgramOrForOtherSections) {
    auto screen = fromScene();
    ASSERT_TRUE(screen);
    window->setRootViewController(screen);
    driver->runUntilIdle();
    EXPECT_DOUBLE_EQ(screen->footerHeight(Kind::complianceActivities).value, 16);
    EXPECT_DOUBLE_EQ(screen->footerHeight(Kind::programOverview).value, 16);
    EXPECT_DOUBLE_EQ(screen->headerHeight(Kind::programProgressJourney).value, 0);
    EXPECT_GT(screen->headerHeight(Kind::complianceActivities).value, 0);
    // The open task's footer measures its text and button.
    auto loadedScreen = loaded(10);
    window->setRootViewController(loadedScreen);
    driver->runUntilIdle();
    EXPECT_GT(loadedScreen->footerHeight(Kind::complianceActivities).value, 16);
}

TEST_F(OlderDashboardLayoutTest, ARegularWidthFollowsTheReadableGuideAndNarrowsTheMeasuringWidth) {
    // Applied before the screen is opened, so its first layout already has the regular width.
    app->applyProfile(platform::DeviceProfile::tablet());
    auto screen = open(10);
    const double inset = screen->sideInset();
    EXPECT_GT(inset, 20);
    const double width = screen->gridView()->bounds().width();
    // The inset is taken off both sides: a grid 800 wide with an inset of 40 measures its cells at
    // 720.
    EXPECT_NEAR(screen->sizingTargetSize().width, width - 2 * inset, 0.5);
    for (std::size_t i = 0; i < screen->sections.size(); ++i) {
        auto prepared = layoutOf(*screen)->preparedSection(i);
        ASSERT_TRUE(prepared);
        EXPECT_NEAR(prepared->contentInsets.left, inset, 0.5) << i;
        EXPECT_NEAR(prepared->contentInsets.right, inset, 0.5) << i;
    }
    EXPECT_NEAR(itemFrame(*screen, Kind::programTasks, 0).minX(), inset, 0.5);
}

TEST_F(OlderDashboardLayoutTest, WithTheScreenReaderTheCardsAreKeptUntilTheDataOrTheTraitsChange) {
    auto screen = open(10);
    // Without the screen reader every pass measures again.
    auto made = screen->sizingViewsMade();
    pass(*screen);
    EXPECT_GT(screen->sizingViewsMade(), made);

    platform::AccessibilitySettings settings;
    settings.screenReaderRunning = true;
    platform::Accessibility::shared().setSettings(settings);
    // The first pass with the screen reader on may still measure and fill the caches; the count is
    // taken after it, so the next pass shows what was kept.
    pass(*screen);
    made = screen->sizingViewsMade();
    const auto circles = circleRows(*screen);
    pass(*screen);
    // Only the overview is measured again (it is never kept).
    EXPECT_EQ(screen->sizingViewsMade(), made + 1);
    EXPECT_EQ(circleRows(*screen).size(), circles.size());

    screen->reloadSections();
    layOut(*screen);
    // More than the overview and one view per task row: with a count of 40 and 3 tasks it has to
    // pass 44, so the rows alone being measured again would not be enough.
    EXPECT_GT(screen->sizingViewsMade(), made + 1 + screen->programTasks.size());
    made = screen->sizingViewsMade();
    // Passes the traits already in force, so the call itself has to drop what was kept, whether or
    // not a value differs.
    screen->traitCollectionDidChange(screen->view()->traitCollection());
    layOut(*screen);
    EXPECT_GT(screen->sizingViewsMade(), made + screen->programTasks.size());
}

}  // namespace
}  // namespace olderdashboardtest
