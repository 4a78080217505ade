// The journeys' small views the dashboard shows: the activity row's insets, minimum height and
// spoken label, the warning line, the further-resources heading and the workshops' footnote, as
// measured in a window.

#include <gtest/gtest.h>

#include <string>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/ui/journeys/ProgramActivityContentCell.hpp"
#include "Zova/programs/ui/journeys/ProgramMoreResourcesHeaderCell.hpp"
#include "Zova/programs/ui/journeys/ProgramWarningMessageCell.hpp"
#include "Zova/programs/ui/journeys/ProgramWorkshopFooterView.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace programjourneyviewstest {

using platform::Rect;
using platform::Size;

// Each view is measured and laid out at this width; the inner widths expected below are this less
// both side insets, such as 335 - 40 = 295 for the warning.
constexpr double JourneyViewsWidth = 335;

class ProgramJourneyViewsTest : public UITest {
protected:
    // The view measured at the width, then placed at that size and laid out.
    template <class V>
    double place(const std::shared_ptr<V>& view) {
        window->addSubview(view);
        // The priority of 1000 holds the width at 335, while the 50 lets the target height of 0
        // give way to what the content needs, so the result is the smallest height that fits.
        Size fitted = view->systemLayoutSizeFitting({JourneyViewsWidth, 0}, 1000, 50);
        // The frames the tests read come from this pass: the fitted height replaces the starting
        // height of 10, and without layoutIfNeeded the subviews could still have stale frames.
        view->setFrame({0, 0, JourneyViewsWidth, fitted.height});
        view->layoutIfNeeded();
        return fitted.height;
    }
};

TEST_F(ProgramJourneyViewsTest, ActivityRowGrowsWithItsTextsAndNeverShrinksBelow44) {
    // The starting height of 10 lies below the minimum, so the height checked here must come from
    // the fitting.
    auto shortRow = std::make_shared<zova::ProgramActivityContentCell>(Rect{0, 0, JourneyViewsWidth, 10});
    shortRow->titleLabel()->setText(std::string("Read"));
    EXPECT_DOUBLE_EQ(place(shortRow), zova::ProgramActivityContentCell::MinimumHeight);

    auto longRow = std::make_shared<zova::ProgramActivityContentCell>(Rect{0, 0, JourneyViewsWidth, 10});
    std::string longText;
    for (int i = 0; i < 12; ++i) longText += "Customer greetings and returns ";
    longRow->titleLabel()->setText(longText);
    longRow->subtitleLabel()->setText(longText);
    const double height = place(longRow);
    auto title = longRow->titleLabel();
    auto subtitle = longRow->subtitleLabel();
    EXPECT_GT(title->frame().height(), 3 * title->font().lineHeight()) << "the title wraps";
    // The title sits 8 from the top, the subtitle 4 below it, and 8 are left at the bottom, so the
    // row's height is both label heights plus 20.
    EXPECT_DOUBLE_EQ(title->frame().minY(), 8);
    EXPECT_DOUBLE_EQ(title->frame().minX(), 8);
    EXPECT_DOUBLE_EQ(subtitle->frame().minY(), title->frame().maxY() + 4);
    EXPECT_NEAR(height, subtitle->frame().maxY() + 8, 0.5) << "the row grows to hold both";
    EXPECT_EQ(subtitle->textColor(), platform::SystemColor::secondaryLabel());

    // Spoken: the title, whatever label was set from outside; a button.
    longRow->titleLabel()->setText(std::string("Read"));
    // The label is read from the title at the time of the call: the new title counts without
    // another layout pass, and the value set here is ignored.
    longRow->setAccessibilityLabel(std::string("Something else"));
    EXPECT_EQ(longRow->accessibilityLabel(), "Read");
    EXPECT_TRUE(longRow->isAccessibilityElement());
    EXPECT_NE(longRow->accessibilityTraits() & platform::AccessibilityTrait::Button, 0u);
    // With no title the row answers an empty label and does not fall back to the one set from
    // outside.
    longRow->titleLabel()->setText(std::nullopt);
    EXPECT_EQ(longRow->accessibilityLabel(), "");
}

TEST_F(ProgramJourneyViewsTest, WarningHeadingAndFootnoteSitInsideTheirInsets) {
    auto warning = std::make_shared<zova::ProgramWarningMessageCell>(Rect{0, 0, JourneyViewsWidth, 10});
    warning->title()->setText(std::string("You are two months behind."));
    const double warningHeight = place(warning);
    auto stack = warning->mainStackView();
    EXPECT_DOUBLE_EQ(stack->frame().minX(), 20);
    EXPECT_DOUBLE_EQ(stack->frame().width(), JourneyViewsWidth - 40);
    EXPECT_DOUBLE_EQ(stack->frame().minY(), 12);
    // The stack ends 12 above the row's bottom, just as it starts 12 below the top; half a point
    // is left for rounding.
    EXPECT_NEAR(warningHeight, stack->frame().maxY() + 12, 0.5);
    EXPECT_EQ(warning->title()->textColor(), platform::SystemColor::systemRed());
    EXPECT_EQ(warning->title()->numberOfLines(), 0);

    auto heading = std::make_shared<zova::ProgramMoreResourcesHeaderCell>(Rect{0, 0, JourneyViewsWidth, 10});
    heading->subTitle()->setText(std::string("Take these further when you are ready."));
    const double headingHeight = place(heading);
    // The expected heading is looked up by the same key, so the check does not depend on the
    // language in use.
    EXPECT_EQ(heading->title()->text(),
              zova::NUVLocalization::sharedLocalizer().localizedValueForKey(zova::ProgramMoreResourcesHeaderCell::TitleKey));
    EXPECT_NE(heading->title()->accessibilityTraits() & platform::AccessibilityTrait::Header, 0u);
    EXPECT_DOUBLE_EQ(heading->mainStackView()->frame().minY(), 12);
    EXPECT_DOUBLE_EQ(heading->subTitle()->frame().minY() - heading->title()->frame().maxY(), 12);
    EXPECT_NEAR(headingHeight, heading->mainStackView()->frame().maxY() + 12, 0.5);

    auto footer = std::make_shared<zova::ProgramWorkshopFooterView>(Rect{0, 0, JourneyViewsWidth, 10});
    const double footerHeight = place(footer);
    auto note = footer->footerNoteLabel();
    EXPECT_EQ(note->text(), "After you attend a workshop, its name will appear above. It may take up to two weeks to get your badge.");
    EXPECT_DOUBLE_EQ(note->frame().minX(), 12);
    EXPECT_DOUBLE_EQ(note->frame().width(), JourneyViewsWidth - 24);
    // One line would measure about 1.0 line heights and two about 2.0, so 1.5 tells them apart.
    EXPECT_GT(note->frame().height(), note->font().lineHeight() * 1.5) << "the note wraps at this width";
    EXPECT_NEAR(footerHeight, note->frame().maxY() + 12, 0.5);
}

}  // namespace programjourneyviewstest
