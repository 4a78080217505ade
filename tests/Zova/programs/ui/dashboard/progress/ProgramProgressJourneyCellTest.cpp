/*
 * Checks the journey cell by handing it progress values and reading back its bar, labels, spoken
 * text and drawn pixels. Most tests take a cell that is already laid out in the window and call
 * configure on it, several times where reuse matters. The last one configures first and lays out
 * afterwards, to show that the gradient does not depend on that order. The fixture switches the
 * main bundle for the length of each test, because texts and colours are looked up there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "Platform/storage/Bundle.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "Zova/kit/GradientProgressView.hpp"
#include "Zova/programs/data/ProgramDashboardValues.hpp"
#include "Zova/programs/ui/dashboard/ProgramProgressJourneyCell.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Zova/kit/KitTestImages.hpp"

namespace programprogressjourneycelltest {

using platform::Color;
using zova::GradientProgressView;
using zova::ProgramProgress;
using zova::ProgramProgressJourneyCell;

class ProgramProgressJourneyCellTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The app's own texts and colours.
        savedBundle_ = platform::Bundle::main()->bundlePath();
        platform::Bundle::setMainPath("");
    }
    // The bundle path is shared by the whole process, so it is put back before the base class
    // tears down. Otherwise later tests would look up their resources in the wrong place.
    void TearDown() override {
        platform::Bundle::setMainPath(savedBundle_);
        UITest::TearDown();
    }
    // The cell is laid out but not configured when this returns. A test that needs configure to
    // come first has to build its own cell.
    std::shared_ptr<ProgramProgressJourneyCell> shownCell() {
        auto cell = std::make_shared<ProgramProgressJourneyCell>(platform::Rect{0, 80, 375, 110});
        window->addSubview(cell);
        driver->runUntilIdle();
        return cell;
    }
    // The parameters put the values most tests vary first, while the returned aggregate follows
    // the field order of ProgramProgress: current level, next level, last, percent, message.
    // Passing nullopt means the text is absent, which differs from leaving the argument out.
    static ProgramProgress progress(bool last, float percent, std::optional<std::string> message = "Keep going!",
                                    std::optional<std::string> next = "Gold") {
        return {"Silver", std::move(next), last, percent, std::move(message)};
    }
    // A system colour can depend on its surroundings, so both sides are resolved under the same
    // default ones and compared as concrete values.
    static bool sameColour(const Color& a, const Color& b) { return a.resolved({}) == b.resolved({}); }

private:
    std::string savedBundle_;
};

// The bar turns gold only for a finished last level; the next level reads as a label once the
// current one is complete, else light grey. A reused cell takes each value again.
TEST_F(ProgramProgressJourneyCellTest, TheBarsTintAndTheNextLevelsColourFollowTheProgress) {
    // One cell serves all the cases. The finished last level comes back at the end, after blue
    // cases, so a tint that could change only once would be caught.
    auto cell = shownCell();
    struct Case {
        const char* name;
        bool last;
        float percent;
        bool gold;
        bool nextInLabelColour;
    } cases[] = {
        {"last level complete", true, 1.0f, true, true},
        {"another level complete", false, 1.0f, false, true},
        {"last level nearly complete", true, 0.99f, false, false},
        {"halfway", false, 0.5f, false, false},
        {"last level complete again", true, 1.0f, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cell->configure(progress(c.last, c.percent));
        EXPECT_FLOAT_EQ(cell->progressBar()->progress(), c.percent);
        const auto& pair = c.gold ? GradientProgressView::goldGradientColors() : GradientProgressView::blueGradientColors();
        // The stored pair and the two colours the bar draws with are checked separately, so a new
        // pair that never reached the drawing colours would fail.
        EXPECT_EQ(cell->progressBar()->gradientTintColor(), pair);
        EXPECT_TRUE(sameColour(cell->progressBar()->firstColor(), pair.start));
        EXPECT_TRUE(sameColour(cell->progressBar()->secondColor(), pair.stop));
        EXPECT_TRUE(sameColour(cell->upcomingLevel()->textColor(),
                               c.nextInLabelColour ? platform::SystemColor::label() : Color::lightGray()));
    }
    EXPECT_EQ(cell->progressMessage()->text(), "Keep going!");
    EXPECT_EQ(cell->currentLevel()->text(), "Silver");
    EXPECT_EQ(cell->upcomingLevel()->text(), "Gold");
    // If the two pairs were equal, the tint checks in the loop would pass whichever one the cell
    // chose.
    EXPECT_NE(GradientProgressView::goldGradientColors(), GradientProgressView::blueGradientColors());
}

// The message, then the spoken progress with its percentage cut to a whole number; blank parts
// leave no separator behind, and a label set from outside does not replace it.
TEST_F(ProgramProgressJourneyCellTest, TheSpokenLabelJoinsTheMessageAndTheTruncatedPercentage) {
    // The values are chosen so that cutting and rounding differ: 0.456 gives 45, not 46, and 0.999
    // gives 99, not 100, so an unfinished level is not read out as complete. With no next level
    // the sentence keeps its form and ends in a space.
    auto cell = shownCell();
    struct Case {
        const char* name;
        ProgramProgress value;
        std::string spoken;
    } cases[] = {
        {"with a message", progress(false, 0.456f), "Keep going!, Silver, 45 percent complete towards Gold"},
        {"no message", progress(false, 0.456f, std::nullopt), "Silver, 45 percent complete towards Gold"},
        {"a blank message", progress(false, 0.999f, "  "), "Silver, 99 percent complete towards Gold"},
        {"no next level", progress(true, 1.0f, std::nullopt, std::nullopt), "Silver, 100 percent complete towards "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cell->configure(c.value);
        EXPECT_EQ(cell->accessibilityLabel(), c.spoken);
    }
    // Earlier cases put a level name here, so this also shows that a reused cell drops the old
    // text.
    EXPECT_FALSE(cell->upcomingLevel()->text()) << "an absent text empties the label";
    cell->setAccessibilityLabel("set from outside");
    // The label is worked out from the progress when it is read, so the value set just before has
    // no effect.
    EXPECT_EQ(cell->accessibilityLabel(), "Silver, 100 percent complete towards ");
}

// The bar's height grows with the text size through one constraint that each change replaces,
// and its ends stay fully round.
TEST_F(ProgramProgressJourneyCellTest, TextSizeChangesKeepOneHeightConstraintAndRoundEnds) {
    auto cell = shownCell();
    cell->configure(progress(false, 0.5f));
    driver->runUntilIdle();
    ASSERT_EQ(cell->progressBarHeightConstraint().size(), 1u);
    const double standard = cell->progressBarHeightConstraint().front()->constant();
    EXPECT_DOUBLE_EQ(standard, 10);
    // Neighbouring sizes always differ, so each step is a real change, both up and down. The list
    // ends with the largest size because the height checks after the loop rely on it.
    const platform::ContentSizeCategory sizes[] = {
        platform::ContentSizeCategory::AccessibilityExtraExtraExtraLarge, platform::ContentSizeCategory::Small,
        platform::ContentSizeCategory::ExtraLarge, platform::ContentSizeCategory::AccessibilityMedium,
        platform::ContentSizeCategory::Large, platform::ContentSizeCategory::AccessibilityLarge,
        platform::ContentSizeCategory::ExtraSmall, platform::ContentSizeCategory::ExtraExtraLarge,
        platform::ContentSizeCategory::Medium, platform::ContentSizeCategory::AccessibilityExtraExtraExtraLarge,
    };
    // This copy keeps the constraint alive after the cell has dropped it, so that its inactive
    // state can still be read.
    auto old = cell->progressBarHeightConstraint().front();
    for (auto size : sizes) {
        SCOPED_TRACE(platform::contentSizeCategoryName(size));
        driver->setContentSizeCategory(size);
        ASSERT_EQ(cell->progressBarHeightConstraint().size(), 1u);
        const auto& current = cell->progressBarHeightConstraint().front();
        EXPECT_TRUE(current->isActive());
        EXPECT_FALSE(old->isActive()) << "the previous height let go";
        // The current constraint becomes the one that the next size change must switch off.
        old = current;
    }
    const double largest = cell->progressBarHeightConstraint().front()->constant();
    EXPECT_GT(largest, standard);
    // A height left behind would hold the bar at the previous size (or clash with the new one).
    driver->runUntilIdle();
    EXPECT_NEAR(cell->progressBar()->frame().height(), largest, 0.5) << "edges on the pixel grid";
    // A radius of half the height makes the ends semicircles: 5 for the standard height of 10. It
    // must follow the new height, or the larger bar would have flatter ends.
    EXPECT_DOUBLE_EQ(cell->progressBar()->layer()->cornerRadius(), largest / 2);
    EXPECT_TRUE(cell->progressBar()->clipsToBounds());
}

// Configured before its first layout, the bar still shows its gradient across its width: the
// filled half is in the pair's colours, the rest the track.
TEST_F(ProgramProgressJourneyCellTest, TheGradientIsDrawnAtTheBarsLaidOutWidth) {
    // shownCell is not used because it lays the cell out first. Here configure runs before the bar
    // has its final width.
    auto cell = std::make_shared<ProgramProgressJourneyCell>(platform::Rect{0, 80, 375, 110});
    // Full progress stretches the fill to the right end, so both samples below land on the
    // gradient. The last-level flag selects the gold pair.
    cell->configure(progress(true, 1.0f));
    window->addSubview(cell);
    driver->runUntilIdle();
    auto bar = cell->progressBar();
    // Guards the samples: on a bar with little or no width, the two points would not lie near
    // opposite ends.
    ASSERT_GT(bar->bounds().width(), 300);
    auto picture = platform::snapshot(*bar, 1);
    // Both points are 4 in from an end at half height, where the rounded corners cut nothing away.
    const auto left = kittest::pixelAt(*picture, 4, bar->bounds().height() / 2);
    const auto right = kittest::pixelAt(*picture, bar->bounds().width() - 4, bar->bounds().height() / 2);
    const auto start = GradientProgressView::goldGradientColors().start.resolved({});
    const auto stop = GradientProgressView::goldGradientColors().stop.resolved({});
    // Components run from 0 to 1 and pixels from 0 to 255, so 0.5 becomes 127.5 and rounds to 128.
    // The tolerance of 20 allows for the sample lying a little way along the gradient.
    EXPECT_NEAR(left.r, std::lround(start.r * 255), 20);
    EXPECT_NEAR(left.b, std::lround(start.b * 255), 20);
    EXPECT_NEAR(right.r, std::lround(stop.r * 255), 20);
    EXPECT_NEAR(right.b, std::lround(stop.b * 255), 20) << "the gradient's far end reaches the bar's right end";
}

}  // namespace programprogressjourneycelltest
