// The task row and the older dashboard's compliance footer as their layout resources make them,
// over the stored dashboard fixtures: the badge by the task's state, the due date in UTC, the
// next-steps row, the spoken label, the stack at the accessibility sizes and back, and the
// footer's pins replaced (not piled up) at each trait change.

#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/kit/MultiLineButton.hpp"
#include "Zova/kit/ResourceImageView.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/ui/journeys/ProgramDashboardSupplementaryFooterView.hpp"
#include "Zova/programs/ui/journeys/ProgramTaskCell.hpp"
#include "tests/Zova/programs/ui/dashboard/older/OlderDashboardTestSupport.hpp"

namespace olderdashboardtest {
namespace {

using zova::ProgramTaskCell;

// Checks task rows and the dashboard footer straight from their layout resources, without putting
// a screen around them. The row tests take tasks and a sublevel from the loaded dashboard or
// switch the text size under a bare row, then read the row's views back. Expected badge titles
// come through this helper, because the row shows its localized titles in upper case. The footer
// test holds on to the first set of constraints so it can see them switched off after the second
// set is made.
std::string upper(const char* key) {
    return platform::Text::uppercased(zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key));
}

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class ProgramTaskCellTest : public OlderDashboardTest {};

TEST_F(ProgramTaskCellTest, TheBadgeFollowsTheTasksStateAndTheDateIsTheUTCDay) {
    auto screen = loaded(10);
    // Counts the rows that had a badge, so the loop cannot pass merely because no task in the
    // fixtures called for one.
    std::size_t badged = 0;
    for (const auto& entry : screen->programTasks) {
        auto task = std::dynamic_pointer_cast<zova::NUVProgramTask>(entry);
        // The list holds sublevels as well as tasks, and the cast leaves those out.
        if (!task) continue;
        SCOPED_TRACE(task->title().value_or(""));
        auto cell = ProgramTaskCell::loadFromLayout();
        ASSERT_TRUE(cell);
        cell->configureTask(*task);
        auto badge = cell->statusButton();
        std::optional<std::string> expected;
        if (task->isNew()) expected = upper(ProgramTaskCell::NewTitleKey);
        // Comes second so that it wins: a task both new and due soon shows the due-soon title. A
        // completed task loses only that title and would still show as new. An unset completion
        // counts as not completed.
        if (task->isDueSoon() && !task->completed().value_or(false)) expected = upper(ProgramTaskCell::DueSoonTitleKey);
        EXPECT_EQ(!badge->isHidden(), expected.has_value());
        if (expected) {
            EXPECT_EQ(badge->currentTitle(), expected);
            ++badged;
        }
        EXPECT_FALSE(cell->dueDateLabel()->isHidden());
        // Each task in the fixtures must have an end date, as it is dereferenced without a check.
        EXPECT_EQ(cell->dueDateLabel()->text(),
                  zova::NUVDateAdditions::epochDateStringFromTimestamp(double(*task->endDate()), ProgramTaskCell::DueDateTemplate));
    }
    EXPECT_GT(badged, 0u);

    // July's check ends at 23:59:59 UTC on the 31st: that day in UTC, spoken after the title and badge.
    for (const auto& entry : screen->programTasks) {
        auto task = std::dynamic_pointer_cast<zova::NUVProgramTask>(entry);
        // Compared as an optional, so a task without a title does not match and is passed over.
        if (!task || task->title() != std::optional<std::string>("July safety check")) continue;
        auto cell = ProgramTaskCell::loadFromLayout();
        cell->configureTask(*task);
        // A date written out in full, where the loop above compares with the result of the
        // formatter; a mistake in the formatter itself would show only here.
        EXPECT_EQ(cell->dueDateLabel()->text().value_or(""), "Jul 31, 2026");
        EXPECT_EQ(cell->accessibilityLabel().value_or(""),
                  "July safety check, " + cell->statusButton()->currentTitle().value_or("") + ", Jul 31, 2026");
    }

    // A reused cell: the next-steps row hides the date and shows its own badge.
    auto cell = ProgramTaskCell::loadFromLayout();
    // Relies on the order of the loaded list, with a task at the front and the sublevel at the
    // back.
    cell->configureTask(*std::dynamic_pointer_cast<zova::NUVProgramTask>(screen->programTasks.front()));
    auto sublevel = std::dynamic_pointer_cast<zova::NUVProgramSublevel>(screen->programTasks.back());
    ASSERT_TRUE(sublevel);
    // Called straight over the task's content with no prepareForReuse between, so it has to
    // replace the title, the badge and the date by itself.
    cell->configureNextSteps(*sublevel);
    EXPECT_EQ(cell->titleLabel()->text().value_or(""), "Open the store");
    EXPECT_EQ(cell->statusButton()->currentTitle().value_or(""), upper(ProgramTaskCell::NextStepsTitleKey));
    EXPECT_TRUE(cell->dueDateLabel()->isHidden());
    // The hidden date is left out of the spoken label too.
    EXPECT_EQ(cell->accessibilityLabel().value_or(""), "Open the store, " + upper(ProgramTaskCell::NextStepsTitleKey));
}

TEST_F(ProgramTaskCellTest, AtTheAccessibilitySizesTheTextsComeFirstAndStackAndGoBackAfter) {
    auto cell = ProgramTaskCell::loadFromLayout();
    ASSERT_TRUE(cell);
    auto row = cell->stackView();
    // Both views are held from before any size change, so the cases can tell by identity which of
    // them comes first later on.
    const auto picture = row->arrangedSubviews().at(0);
    const auto texts = row->arrangedSubviews().at(1);
    ASSERT_EQ(cell->taskImageView()->superview(), picture) << "the picture's place in the row";
    struct Case {
        platform::ContentSizeCategory category;
        std::shared_ptr<platform::View> first;
        platform::LayoutAxis axis;
        int lines;
        double spacing;
    };
    // The two accessibility sizes come first, and Large then has to undo everything they changed.
    // ExtraExtraExtraLarge is the largest size below the accessibility ones and still keeps the
    // row form.
    const std::vector<Case> cases = {
        {platform::ContentSizeCategory::AccessibilityLarge, texts, platform::LayoutAxis::Vertical, 5, 5},
        {platform::ContentSizeCategory::AccessibilityExtraExtraExtraLarge, texts, platform::LayoutAxis::Vertical, 5, 5},
        {platform::ContentSizeCategory::Large, picture, platform::LayoutAxis::Horizontal, 3, 15},
        {platform::ContentSizeCategory::ExtraExtraExtraLarge, picture, platform::LayoutAxis::Horizontal, 3, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(platform::contentSizeCategoryName(c.category)));
        driver->setContentSizeCategory(c.category);
        // The row is not added to a window in this test, so the update is asked for directly after
        // each size change.
        cell->updateFonts();
        // Reordering must move the two views, neither dropping one nor adding one twice.
        ASSERT_EQ(row->arrangedSubviews().size(), 2u);
        EXPECT_EQ(row->arrangedSubviews()[0], c.first);
        EXPECT_EQ(row->axis(), c.axis);
        EXPECT_EQ(cell->titleLabel()->numberOfLines(), c.lines);
        EXPECT_EQ(cell->dateTaskStackView()->axis(), c.axis);
        EXPECT_EQ(cell->dateTaskStackView()->spacing(), c.spacing);
    }
    // Leaves the driver at Large and not at the last case's size.
    driver->setContentSizeCategory(platform::ContentSizeCategory::Large);
}

TEST_F(ProgramTaskCellTest, TheFooterReplacesItsPinsAtEachTraitChangeAndHidesTheLineWithoutAButton) {
    auto footer = zova::ProgramDashboardSupplementaryFooterView::loadFromLayout();
    ASSERT_TRUE(footer);
    // Keeps the first constraints alive after the footer has let them go, so that their state can
    // still be read below.
    const auto first = footer->pinConstraints();
    ASSERT_EQ(first.size(), 13u);
    for (const auto& pin : first) {
        EXPECT_TRUE(pin->isActive());
        // One under the required priority of 1000, so a required constraint can win over a pin
        // without a conflict.
        EXPECT_EQ(pin->priority(), 999);
    }
    // Handed the traits it already has: the pins are made again even when nothing differs.
    footer->traitCollectionDidChange(footer->traitCollection());
    ASSERT_EQ(footer->pinConstraints().size(), 13u);
    // If the old set stayed active, 26 constraints would be working at once after the first
    // change.
    for (const auto& pin : first) EXPECT_FALSE(pin->isActive());
    for (const auto& pin : footer->pinConstraints()) EXPECT_TRUE(pin->isActive());
    // Zero lines means no limit, so the text can wrap as far as it needs.
    EXPECT_EQ(footer->button()->titleLabel()->numberOfLines(), 0);
    EXPECT_EQ(footer->disclaimerLabel()->numberOfLines(), 0);

    EXPECT_FALSE(footer->separatorLine()->isHidden());
    footer->button()->setHidden(true);
    // The line takes its state from the button when the layout is configured, so this has to come
    // after the button is hidden.
    footer->configureLayout();
    EXPECT_TRUE(footer->separatorLine()->isHidden());
}

}  // namespace
}  // namespace olderdashboardtest
