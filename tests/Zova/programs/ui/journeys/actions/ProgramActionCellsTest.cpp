// The dashboard's action value and row, and the compliance circle cell: identity by name, the
// button's title and handler on reuse, the circle's picture, size and spoken text.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/lists/diffable/DiffableSnapshot.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/TextLayout.hpp"
#include "Zova/kit/MultiLineButton.hpp"
#include "Zova/programs/ui/dashboard/ComplianceActivityCircle.hpp"
#include "Zova/programs/ui/dashboard/ProgramCellIdentifier.hpp"
#include "Zova/programs/ui/journeys/ComplianceActivityCircleItemCell.hpp"
#include "Zova/programs/ui/journeys/ProgramAction.hpp"
#include "Zova/programs/ui/journeys/ProgramDashboardActionCell.hpp"
#include "tests/Zova/programs/ui/dashboard/header/DashboardCellTestSupport.hpp"

namespace programactioncellstest {

using platform::ContentSizeCategory;
using platform::UserInterfaceStyle;
using zova::ComplianceActivityCircleItemCell;
using zova::ProgramAction;
using zova::ProgramDashboardActionCell;
using Status = zova::ProgramComplianceKinds::ActivityStatus;

// Puts the cells in a test window, or compares action values on their own, and checks what a
// reused row shows, runs and speaks. The action row is built in code with a frame, while the
// circle cell is loaded from a layout that has to be registered first. The tests then configure
// the cell, let the driver settle or change the traits, and read the views back. Layout
// registration is shared between tests, so it is reset after each one.
class ProgramActionCellsTest : public dashboardcelltest::DashboardCellTest {
protected:
    // Layout registrations are global, so they are dropped before the base fixture goes down.
    // circleCell() registers its layout again on each call and so does not depend on an earlier
    // test.
    void TearDown() override {
        platform::LayoutResource::reset();
        DashboardCellTest::TearDown();
    }
    // Registration has to come before the load. A failed load is recorded with EXPECT, because
    // ASSERT cannot be used in a function that returns a value; callers therefore check the result
    // for null before using it.
    std::shared_ptr<ComplianceActivityCircleItemCell> circleCell() {
        ComplianceActivityCircleItemCell::registerLayout();
        auto cell = ComplianceActivityCircleItemCell::loadFromLayout();
        EXPECT_TRUE(cell);
        if (!cell) return nullptr;
        cell->setFrame({0, 0, 60, 60});
        window->addSubview(cell);
        driver->runUntilIdle();
        return cell;
    }
    // The shown title "Jul" and the spoken label "July" differ on purpose, so a test can tell
    // which of the two fields a view or an accessibility value was taken from.
    static zova::ComplianceActivity period(Status status) {
        zova::ComplianceActivity activity;
        activity.title = "Jul";
        activity.activityID = "07/01/26";
        activity.accessibilityLabel = "July";
        activity.accessibilityValue = "in progress";
        activity.activityStaus = status;
        return activity;
    }
};

TEST_F(ProgramActionCellsTest, ActionsAreOneItemPerName) {
    int ran = 0;
    ProgramAction first{"View history", [&] { ++ran; }};
    // Same name but no handler: equality and hash must both leave the handler out. If either took
    // it in, the set below could hold three rows instead of two.
    ProgramAction second{"View history", nullptr};
    ProgramAction other{"View journey", [&] { ++ran; }};
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.hash(), second.hash());
    EXPECT_FALSE(first == other);
    std::unordered_set<ProgramAction> rows{first, second, other};
    EXPECT_EQ(rows.size(), 2u);

    // The dashboard's snapshot finds the row by the other handler's action, and tells the names apart.
    using Row = zova::ProgramCellIdentifier;
    platform::DiffableSnapshot<int, Row> snapshot;
    snapshot.appendSections({0});
    snapshot.appendItems({Row::programActionCell(first), Row::programActionCell(other)});
    EXPECT_TRUE(snapshot.contains(Row::programActionCell(second)));
    // The position shows which row was matched: the lookup value carries a null handler, yet it
    // finds the item added first.
    EXPECT_EQ(snapshot.indexOfItem(Row::programActionCell(second)), 0u);
    EXPECT_EQ(snapshot.indexOfItem(Row::programActionCell(other)), 1u);
    EXPECT_FALSE(snapshot.contains(Row::programActionCell(ProgramAction{"View badges", nullptr})));
}

TEST_F(ProgramActionCellsTest, ALongTitleWrapsAndGrowsTheRowAtTheLargestTextSize) {
    auto cell = std::make_shared<ProgramDashboardActionCell>(platform::Rect{0, 0, 375, 60});
    window->addSubview(cell);
    const std::string title = "See every task you finished this year and each badge you earned along the way";
    cell->configure(title, nullptr);
    auto label = cell->button()->titleLabel();
    // Read before the traits change, since the label's font is replaced when the text size grows.
    const double largeSize = label->font().pointSize();
    useTraits(ContentSizeCategory::AccessibilityExtraExtraExtraLarge);
    EXPECT_GT(label->font().pointSize(), largeSize * 1.5);
    // The width of 375 is held at priority 1000 while the height of 0 is asked for at only 50, so
    // the content decides the height.
    const double fitted = cell->systemLayoutSizeFitting({375, 0}, 1000, 50).height;
    cell->setFrame({0, 0, 375, fitted});
    window->layoutIfNeeded();
    auto button = cell->button();
    // Three times the minimum height of 40, which a button kept to one line would not reach.
    EXPECT_GT(button->frame().height(), 40 * 3.0);
    EXPECT_DOUBLE_EQ(button->frame().minY(), 4);
    // The row ends 4 below the button, so the fitted height is the button's bottom edge plus 4.
    // Half a point is allowed for rounding.
    EXPECT_NEAR(fitted, button->frame().maxY() + 4, 0.5);
    EXPECT_DOUBLE_EQ(button->frame().minX(), 20);
    EXPECT_DOUBLE_EQ(button->frame().maxX(), 355);
    // Lays the text out again in the label's own size. The extra half point of height keeps
    // rounding from counting as a cut-off line.
    const auto layout = label->layoutForWidth(label->frame().width(), label->frame().height() + 0.5);
    EXPECT_FALSE(layout.isTruncated());
    EXPECT_GE(layout.lines().size(), 3u);
    // Its text starts at the leading side.
    EXPECT_NEAR(cell->convertRectFrom(label->frame(), label->superview().get()).minX(), 20, 0.5);
}

TEST_F(ProgramActionCellsTest, TheButtonRunsTheLatestHandlerAndAnAbsentTitleKeepsTheOldOne) {
    auto cell = std::make_shared<ProgramDashboardActionCell>(platform::Rect{0, 0, 375, 60});
    window->addSubview(cell);
    int first = 0, second = 0;
    cell->configure(std::string("View history"), [&] { ++first; });
    driver->runUntilIdle();
    auto button = cell->button();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->titleForState(platform::ControlState::Normal), "View history");
    ASSERT_TRUE(driver->tap(button));
    EXPECT_EQ(first, 1);

    // Reused without a title: the title stays, the handler is the new one.
    cell->configure(std::nullopt, [&] { ++second; });
    EXPECT_EQ(button->titleForState(platform::ControlState::Normal), "View history");
    ASSERT_TRUE(driver->tap(button));
    // The first count stays at 1, so a new handler replaces the old one and is not added to it.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    // No handler: the tap does nothing.
    cell->configure(std::string("View journey"), nullptr);
    EXPECT_EQ(button->titleForState(platform::ControlState::Normal), "View journey");
    ASSERT_TRUE(driver->tap(button));
    // Still 1 + 1 from the two earlier taps: configuring with a null handler removes the second
    // handler as well, although the title was changed in the same call.
    EXPECT_EQ(first + second, 2);

    // Inset 20 at the sides and 4 above and below, at least 40 high, corners of 4: a one-line title
    // still makes a row of 48.
    const double fitted = cell->systemLayoutSizeFitting({375, 0}, 1000, 50).height;
    EXPECT_DOUBLE_EQ(fitted, 48);
    cell->setFrame({0, 0, 375, fitted});
    window->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(button->frame().minX(), 20);
    // 375 less 20 on both sides.
    EXPECT_DOUBLE_EQ(button->frame().width(), 335);
    EXPECT_DOUBLE_EQ(button->frame().minY(), 4);
    EXPECT_GE(button->frame().height(), 40);
    EXPECT_DOUBLE_EQ(button->layer()->cornerRadius(), 4);
}

TEST_F(ProgramActionCellsTest, TheCircleCellShowsThePeriodAndSpeaksItsNameAndStatus) {
    auto cell = circleCell();
    ASSERT_TRUE(cell);
    cell->configure(period(Status::active));
    EXPECT_EQ(cell->label()->text(), "Jul");
    ASSERT_TRUE(cell->circle()->image());
    // The expected picture is drawn at the scale of the shown one, so the bytes can be compared
    // whatever scale the test device has.
    EXPECT_EQ(cell->circle()->image()->rgba(), zova::ComplianceActivityCircle::circleImage(Status::active, UserInterfaceStyle::Light,
                                                                                          cell->circle()->image()->scale())->rgba());
    EXPECT_TRUE(cell->isAccessibilityElement());
    EXPECT_EQ(cell->accessibilityTraits() & platform::AccessibilityTrait::Button, 0u);
    EXPECT_EQ(cell->accessibilityLabel(), "July");
    EXPECT_EQ(cell->accessibilityValue(), "in progress");
    // A label set from outside leaves the period's spoken name.
    cell->setAccessibilityLabel(std::string("something else"));
    EXPECT_EQ(cell->accessibilityLabel(), "July");
    EXPECT_EQ(cell->accessibilityString(), "July");
    // One element: the caption is not read on its own.
    const auto elements = platform::Accessibility::elements(*window);
    // The whole window is searched, so this holds only while the cell is the sole accessible
    // content in it.
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements.front(), cell);
}

TEST_F(ProgramActionCellsTest, TheCircleIsRedrawnForTheAppearanceAndGrowsWithTheTextSizeNeverBelowTwenty) {
    auto cell = circleCell();
    ASSERT_TRUE(cell);
    cell->configure(period(Status::completeWithOutJourney));
    // A copy of the bytes, taken before the switch to dark. The cell is not configured again
    // afterwards, so a difference can only come from its own reaction to the trait change.
    const auto lightTick = cell->circle()->image()->rgba();
    useTraits(ContentSizeCategory::Large, UserInterfaceStyle::Dark);
    ASSERT_TRUE(cell->circle()->image());
    EXPECT_NE(cell->circle()->image()->rgba(), lightTick) << "the neutral tick turns white";
    EXPECT_EQ(cell->circle()->image()->rgba(),
              zova::ComplianceActivityCircle::circleImage(Status::completeWithOutJourney, UserInterfaceStyle::Dark,
                                                          cell->circle()->image()->scale())->rgba());

    struct Case {
        ContentSizeCategory category;
        double low, high;
    };
    // One cell goes through all the sizes without being configured again, so its constraint has to
    // follow each change. Large and ExtraSmall both demand exactly 20, which is the floor; the
    // larger sizes give a range, so the exact scaling may vary.
    for (const Case& c : {Case{ContentSizeCategory::Large, 20, 20}, Case{ContentSizeCategory::ExtraSmall, 20, 20},
                          Case{ContentSizeCategory::ExtraExtraExtraLarge, 22, 30},
                          Case{ContentSizeCategory::AccessibilityExtraExtraExtraLarge, 40, 200}}) {
        useTraits(c.category);
        const double size = cell->circleSizeConstraint()->constant();
        EXPECT_GE(size, c.low) << int(c.category);
        EXPECT_LE(size, c.high) << int(c.category);
    }
}

}  // namespace programactioncellstest
