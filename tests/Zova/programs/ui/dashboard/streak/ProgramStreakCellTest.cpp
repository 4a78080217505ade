/*
 * Checks the dashboard's streak row as loaded from its layout and shown in a window. Each test
 * gets a cell from shownCell(), hands it a ProgramStreak through configure() and reads back the
 * ring, the labels, the spoken text or the stack's arrangement. The layout has to be registered
 * before a cell can be loaded, which the fixture does before each test. The tests configure one
 * cell several times over, so they also show that nothing of an earlier value is left behind.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/storage/Bundle.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/animation/LayerAnimationSet.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/ShapeLayer.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/kit/PaddingLabel.hpp"
#include "Zova/programs/data/ProgramDashboardValues.hpp"
#include "Zova/programs/ui/dashboard/ProgramStreakCell.hpp"
#include "Zova/streaks/ui/StreakProgressView.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace programstreakcelltest {

using platform::ContentSizeCategory;
using zova::ProgramStreak;
using zova::ProgramStreakCell;

// Lends each test the app's own bundle path and the registered cell layout, and puts both back
// afterwards. Both are global state, so without the clean-up they would leak into other tests.
class ProgramStreakCellTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The app's own texts.
        savedBundle_ = platform::Bundle::main()->bundlePath();
        platform::Bundle::setMainPath("");
        ProgramStreakCell::registerLayout();
    }
    void TearDown() override {
        // Undone before the base class takes down its own part, the reverse of the order in
        // SetUp().
        platform::LayoutResource::reset();
        platform::Bundle::setMainPath(savedBundle_);
        UITest::TearDown();
    }
    std::shared_ptr<ProgramStreakCell> shownCell() {
        auto cell = ProgramStreakCell::loadFromLayout();
        EXPECT_TRUE(cell);
        // An ASSERT cannot be used in a function that returns a value, so a failed load is noted
        // above and handed on as null. Callers must assert on the result before they use it.
        if (!cell) return nullptr;
        cell->setFrame({0, 100, 375, 90});
        window->addSubview(cell);
        // Lets the pending layout finish, so frames and constraints are settled when the test
        // reads them.
        driver->runUntilIdle();
        return cell;
    }
    // Texts and the level count of 4 are fixed; count, progress and the chevron flag can each be
    // absent, which is a case of its own and not the same as 0 or false.
    static ProgramStreak streak(std::optional<std::int64_t> count, std::optional<double> progress = std::nullopt,
                                std::optional<bool> hideChevron = std::nullopt) {
        ProgramStreak made;
        made.title = "Monthly streak";
        made.subtitle = "3 months in a row";
        made.streakCount = count;
        made.streakLevelCount = 4;
        made.progress = progress;
        made.chevronShouldHide = hideChevron;
        return made;
    }
    static std::size_t positionOfLabels(const ProgramStreakCell& cell) {
        const auto& arranged = cell.mainStackView()->arrangedSubviews();
        for (std::size_t i = 0; i < arranged.size(); ++i)
            if (arranged[i] == cell.labelStackView()) return i;
        // The number of subviews, an index none of them has, stands for labels that are not in the
        // stack.
        return arranged.size();
    }

private:
    std::string savedBundle_;
};

// The row hands the ring the compact form with the flame, the count (0 when absent, which hides
// the number) and the level; texts and chevron follow the value on each reuse.
TEST_F(ProgramStreakCellTest, ConfigureFillsTheRingTheTextsAndTheChevron) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->isAccessibilityElement());
    EXPECT_TRUE(cell->accessibilityTraits() & platform::AccessibilityTrait::Button);

    cell->configure(streak(3, 0.5, true));
    auto ring = cell->progressView();
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->progressType(), zova::StreakProgressView::ProgressType::boostCell);
    EXPECT_EQ(ring->levelCount(), 4);
    EXPECT_FALSE(ring->numberLabel()->isHidden());
    EXPECT_EQ(ring->numberLabel()->text(), "3");
    EXPECT_FALSE(ring->imageView()->isHidden()) << "the flame shows";
    ASSERT_TRUE(ring->imageView()->image());
    EXPECT_DOUBLE_EQ(ring->progress(), 0.5);
    EXPECT_DOUBLE_EQ(ring->progressLayer()->strokeEnd, 0.5) << "not animated unless asked";
    EXPECT_TRUE(cell->chevronImageView()->isHidden());
    EXPECT_EQ(cell->titleLabel()->text(), "Monthly streak");
    EXPECT_EQ(cell->subtitleLabel()->text(), "3 months in a row");

    // Configures the same cell again with count and level absent, so the 3 and the 4 from before
    // have to give way to 0.
    auto animated = streak(std::nullopt, std::nullopt, std::nullopt);
    animated.streakLevelCount.reset();
    animated.shouldAnimateProgress = true;
    animated.progress = 0.8;
    cell->configure(animated);
    EXPECT_TRUE(ring->numberLabel()->isHidden()) << "no count: 0, hidden";
    EXPECT_EQ(ring->levelCount(), 0);
    EXPECT_FALSE(cell->chevronImageView()->isHidden()) << "an absent flag shows the chevron";
    // The animated form is recognised by the animation under this key, where the plain form above
    // set strokeEnd directly.
    EXPECT_TRUE(ring->progressLayer()->animations().animationForKey(zova::StreakProgressView::ProgressAnimationKey));
    cell->configure(streak(1, std::nullopt, false));
    EXPECT_FALSE(cell->chevronImageView()->isHidden());
    // The ring stood at 0.8 before this call, so an absent progress has to reset it and not just
    // be skipped.
    EXPECT_DOUBLE_EQ(ring->progress(), 0) << "no progress is 0";
}

// Title, subtitle and the spoken progress, blanks left out; the percentage rounds. The input
// labels are the title alone.
TEST_F(ProgramStreakCellTest, TheSpokenLabelEndsWithTheProgress) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    // The edges matter here: 0.456 is 45.6 percent and rounds to 46, while 0.004 rounds to 0
    // percent but is still spoken as begun. Exactly 0 and no progress are both "Not started", and
    // anything from 1 up, such as 1.2, is "Completed".
    struct Case {
        std::optional<double> progress;
        std::string spoken;
    } cases[] = {
        {0.456, "46 percent complete"},
        {std::nullopt, "Not started"},
        {0.0, "Not started"},
        {1.0, "Completed"},
        {1.2, "Completed"},
        {0.004, "0 percent complete"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spoken);
        cell->configure(streak(2, c.progress));
        EXPECT_EQ(cell->progressAccessibilityText(), c.spoken);
        EXPECT_EQ(cell->accessibilityLabel(), "Monthly streak, 3 months in a row, " + c.spoken);
    }
    auto untitled = streak(2, 0.25);
    untitled.title = "";
    // A subtitle of one blank is left out together with its comma, so the label starts right at
    // the percentage.
    untitled.subtitle = " ";
    cell->configure(untitled);
    EXPECT_EQ(cell->accessibilityLabel(), "25 percent complete");
    EXPECT_EQ(cell->accessibilityUserInputLabels(), std::vector<std::string>{""});
    cell->configure(streak(2, 0.25));
    // The label is worked out from the streak, so a text set from outside does not stick.
    cell->setAccessibilityLabel("set from outside");
    EXPECT_EQ(cell->accessibilityLabel(), "Monthly streak, 3 months in a row, 25 percent complete");
    EXPECT_EQ(cell->accessibilityUserInputLabels(), std::vector<std::string>{"Monthly streak"});
}

// At the accessibility sizes the texts go first and the spacer shows with the count; back at a
// standard size the texts follow the ring and the spacer hides. The ring is 44 wide at the
// default size and grows with the body style, never below.
TEST_F(ProgramStreakCellTest, TheRowStacksAtAccessibilitySizesAndTheRingGrows) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    cell->configure(streak(3, 0.5));
    // The cases run in order on one cell, so the later ones also check the way back from the
    // stacked form. A case without a count stacks as well but keeps the spacer hidden.
    struct Case {
        ContentSizeCategory size;
        std::optional<std::int64_t> count;
        bool stacked;
        bool spacerShown;
    } cases[] = {
        {ContentSizeCategory::Large, 3, false, false},
        {ContentSizeCategory::AccessibilityMedium, 3, true, true},
        {ContentSizeCategory::AccessibilityExtraExtraExtraLarge, std::nullopt, true, false},
        {ContentSizeCategory::AccessibilityLarge, 7, true, true},
        {ContentSizeCategory::ExtraExtraExtraLarge, 7, false, false},
        {ContentSizeCategory::ExtraSmall, 7, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::contentSizeCategoryName(c.size));
        // The size changes first, then the cell is configured and laid out, so the checks see the
        // arrangement for the new size.
        driver->setContentSizeCategory(c.size);
        cell->configure(streak(c.count, 0.5));
        driver->runUntilIdle();
        EXPECT_EQ(cell->mainStackView()->axis(), c.stacked ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
        EXPECT_EQ(cell->mainStackView()->alignment(),
                  c.stacked ? platform::StackView::Alignment::Leading : platform::StackView::Alignment::Center);
        EXPECT_EQ(cell->imageStackView()->alignment(),
                  c.stacked ? platform::StackView::Alignment::Leading : platform::StackView::Alignment::Fill);
        EXPECT_EQ(positionOfLabels(*cell), c.stacked ? 0u : 1u);
        EXPECT_EQ(cell->spacer()->isHidden(), !c.spacerShown);
        const double width = cell->progressViewWidthConstraint()->constant();
        if (c.size == ContentSizeCategory::Large) {
            EXPECT_DOUBLE_EQ(width, 44);
        } else if (c.size > ContentSizeCategory::Large) {
            EXPECT_GT(width, 44);
        } else {
            EXPECT_DOUBLE_EQ(width, 44) << "never below 44";
        }
        // Checks that the constraint really sets the laid-out width; the half point leaves room
        // for rounding in layout.
        EXPECT_NEAR(cell->progressView()->frame().width(), width, 0.5);
    }
}

}  // namespace programstreakcelltest
