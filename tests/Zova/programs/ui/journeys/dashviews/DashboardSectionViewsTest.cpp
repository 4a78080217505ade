// The dashboards' section header, footers, warning line and more-resources heading: the older
// footer's separator and its pins across trait changes, the header's reuse, and every label
// wrapping at the largest text size, as laid out in a window.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/TextLayout.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/MultiLineButton.hpp"
#include "Zova/programs/ui/journeys/ProgramDashboardSupplementaryFooterView.hpp"
#include "Zova/programs/ui/journeys/ProgramDashboardSupplementaryHeaderView.hpp"
#include "Zova/programs/ui/journeys/ProgramMoreResourcesHeaderCell.hpp"
#include "Zova/programs/ui/journeys/ProgramWarningMessageCell.hpp"
#include "Zova/programs/ui/journeys/ProgramWorkshopFooterView.hpp"
#include "tests/Zova/programs/ui/dashboard/header/DashboardCellTestSupport.hpp"

namespace dashboardsectionviewstest {

using platform::ContentSizeCategory;
using platform::Rect;
using platform::Size;
using zova::ProgramDashboardSupplementaryFooterView;
using zova::ProgramDashboardSupplementaryHeaderView;

// place() measures and frames at this width, and the tests compare button widths and label edges
// with it, so both sides must use the same constant.
constexpr double ViewsWidth = 335;
const std::string LongText =
    "Finish this month's check-in before the last day of the month so that your certification stays current";

// Shared set-up for the tests below. The usual path is to load a view from its registered layout,
// fill it, change the text size with useTraits(), then call place() and read the frames. Frames
// read before place() do not reflect the new size.
class DashboardSectionViewsTest : public dashboardcelltest::DashboardCellTest {
protected:
    void SetUp() override {
        DashboardCellTest::SetUp();
        // Registered before each test body, since loadFromLayout() for the header and the older
        // footer runs there; TearDown resets the layouts before the base class tears down.
        ProgramDashboardSupplementaryHeaderView::registerLayout();
        ProgramDashboardSupplementaryFooterView::registerLayout();
    }
    void TearDown() override {
        platform::LayoutResource::reset();
        DashboardCellTest::TearDown();
    }
    // Measured at the width, placed at that size and laid out, as a list places it.
    double place(const std::shared_ptr<platform::View>& view) {
        // Added only when it has no superview, so a test can place the same view again after every
        // trait change.
        if (!view->superview()) window->addSubview(view);
        // The width is held at the highest priority while the zero height is only a weak wish, so
        // the content decides the height.
        const Size fitted = view->systemLayoutSizeFitting({ViewsWidth, 0}, 1000, 50);
        view->setFrame({0, 0, ViewsWidth, fitted.height});
        window->layoutIfNeeded();
        return fitted.height;
    }
    // Returns null after a recorded failure, because gtest's ASSERT macros cannot be used in a
    // function that returns a value; callers assert on the result before using it.
    std::shared_ptr<ProgramDashboardSupplementaryFooterView> footer(bool buttonShown) {
        auto view = ProgramDashboardSupplementaryFooterView::loadFromLayout();
        EXPECT_TRUE(view);
        if (!view) return nullptr;
        view->disclaimerLabel()->setText(std::string("You missed May's check-in."));
        view->button()->setTitle(std::string("Open this month's check-in"));
        // Set before configureLayout(), because the separator's state is worked out from the
        // button's visibility during that set-up.
        view->button()->setHidden(!buttonShown);
        window->addSubview(view);
        // As the dashboard fills it, then sets it up again (a trait change does the same).
        view->configureLayout();
        return view;
    }
};

TEST_F(DashboardSectionViewsTest, TheFooterHidesItsSeparatorOnlyWithoutAVisibleButton) {
    struct Case {
        const char* name;
        bool buttonShown;
        bool separatorHidden;
    };
    for (const Case& c : {Case{"button shown", true, false}, Case{"button hidden", false, true}}) {
        SCOPED_TRACE(c.name);
        auto view = footer(c.buttonShown);
        ASSERT_TRUE(view);
        ASSERT_TRUE(view->separatorLine());
        EXPECT_EQ(view->separatorLine()->isHidden(), c.separatorHidden);
        // A trait change sets the footer up again and keeps the same answer.
        useTraits(ContentSizeCategory::ExtraExtraLarge);
        EXPECT_EQ(view->separatorLine()->isHidden(), c.separatorHidden);
        // The next case then starts from Large, with this footer out of the window.
        useTraits(ContentSizeCategory::Large);
        view->removeFromSuperview();
    }

    // Reused for the other state: the next set-up follows the button, not what the last state left.
    auto reused = footer(false);
    ASSERT_TRUE(reused);
    // Only the button changes here and the separator is left alone; ExtraLarge differs from the
    // Large left by the loop, so the set-up really runs again.
    reused->button()->setHidden(false);
    useTraits(ContentSizeCategory::ExtraLarge);
    EXPECT_FALSE(reused->separatorLine()->isHidden());
}

TEST_F(DashboardSectionViewsTest, RepeatedTraitChangesPinTheFooterAgainAndLeaveOneUnambiguousLayout) {
    auto view = footer(true);
    ASSERT_TRUE(view);
    auto disclaimer = view->disclaimerLabel();
    auto button = view->button();
    auto title = button->titleLabel();
    EXPECT_EQ(button->titleColorForState(platform::ControlState::Normal), zova::NUVColorAdditions::globalTintColor());
    EXPECT_EQ(title->textColor(), zova::NUVColorAdditions::globalTintColor());
    // Zero means no limit on lines, which together with word wrapping lets the title grow
    // downwards instead of being cut.
    EXPECT_EQ(title->numberOfLines(), 0);
    EXPECT_EQ(title->lineBreakMode(), platform::LineBreakMode::WordWrap);

    const double firstHeight = place(view);
    const Rect firstDisclaimer = disclaimer->frame(), firstButton = button->frame(), firstTitle = title->frame();
    // A copy of the list, not a reference: it has to keep the first pins after the footer replaces
    // them, so that the last loop can check they were switched off.
    auto firstPins = view->pinConstraints();
    ASSERT_EQ(firstPins.size(), 13u);

    // Neighbouring sizes differ, so every step is a real change, and the list must end at Large
    // for the comparison with the first layout to hold.
    for (auto category : {ContentSizeCategory::AccessibilityExtraExtraExtraLarge, ContentSizeCategory::Large,
                          ContentSizeCategory::ExtraSmall, ContentSizeCategory::Large}) {
        SCOPED_TRACE(int(category));
        useTraits(category);
        const auto& pins = view->pinConstraints();
        // Pins added without dropping the old ones would show up here, as 26 instead of 13 after
        // the first change.
        ASSERT_EQ(pins.size(), 13u);
        for (const auto& pin : pins) {
            EXPECT_TRUE(pin->isActive()) << pin->description();
            // One below the required 1000, so a pin can give way to a required constraint instead
            // of conflicting with it.
            EXPECT_EQ(pin->priority(), 999) << pin->description();
            EXPECT_EQ(pin->constant(), 0) << pin->description();
        }
        const double height = place(view);
        for (const auto& placed : std::vector<std::shared_ptr<platform::View>>{disclaimer, button, title})
            EXPECT_FALSE(placed->hasAmbiguousLayout()) << placed->className();
        // Text and button one under the other, each the footer's width, the button as tall as its title.
        EXPECT_DOUBLE_EQ(disclaimer->frame().minY(), 0);
        EXPECT_NEAR(button->frame().minY(), disclaimer->frame().maxY(), 0.5);
        EXPECT_NEAR(button->frame().maxY(), height, 0.5);
        EXPECT_DOUBLE_EQ(button->frame().width(), ViewsWidth);
        // The button never goes below 44 points: a title 30 high gives a button of 44, one 120
        // high gives 120.
        EXPECT_NEAR(button->frame().height(), std::max(title->frame().height(), 44.0), 0.5);
    }
    // Back at the first size: the very same layout, and the earlier pins are not left piling up.
    EXPECT_DOUBLE_EQ(place(view), firstHeight);
    EXPECT_EQ(disclaimer->frame(), firstDisclaimer);
    EXPECT_EQ(button->frame(), firstButton);
    EXPECT_EQ(title->frame(), firstTitle);
    for (const auto& pin : firstPins) EXPECT_FALSE(pin->isActive()) << pin->description();
}

TEST_F(DashboardSectionViewsTest, TheHeaderIsSpokenAsAHeaderAndReuseClearsItsTitleAndBackground) {
    auto header = ProgramDashboardSupplementaryHeaderView::loadFromLayout();
    ASSERT_TRUE(header);
    auto title = header->title();
    ASSERT_TRUE(title);
    EXPECT_NE(title->accessibilityTraits() & platform::AccessibilityTrait::Header, 0u);
    EXPECT_EQ(title->font().weight(), platform::FontWeight::Semibold);
    EXPECT_EQ(title->font().textStyle(), platform::TextStyle::Headline);
    // Text and background both get values that differ from the expected ones, so the checks after
    // reuse cannot pass on a fresh header's defaults.
    title->setText(std::string("Monthly check-ins"));
    header->setBackgroundColor(platform::Color{1, 0, 0, 1});
    header->prepareForReuse();
    EXPECT_EQ(title->text().value_or(""), "");
    EXPECT_EQ(header->backgroundColor(), platform::Color::clear());
}

// Each label of the five views with a long text, at the largest accessibility size: it wraps over
// several lines, shows its whole text, and its font grew with the text size.
TEST_F(DashboardSectionViewsTest, EveryLabelWrapsAtTheLargestTextSize) {
    // The view is what gets placed and the label is what gets measured; a view with several labels
    // appears once for each.
    struct Piece {
        const char* name;
        std::shared_ptr<platform::View> view;
        std::shared_ptr<platform::Label> label;
    };
    auto header = ProgramDashboardSupplementaryHeaderView::loadFromLayout();
    auto older = footer(true);
    ASSERT_TRUE(header && older);
    // footer() put it in the window; taken out, it starts like the other views and place() adds
    // it.
    older->removeFromSuperview();
    auto workshop = std::make_shared<zova::ProgramWorkshopFooterView>(Rect{});
    auto warning = std::make_shared<zova::ProgramWarningMessageCell>(Rect{});
    auto heading = std::make_shared<zova::ProgramMoreResourcesHeaderCell>(Rect{});
    const std::vector<Piece> pieces = {
        {"older header", header, header->title()},
        {"older footer text", older, older->disclaimerLabel()},
        {"older footer button", older, older->button()->titleLabel()},
        {"workshop note", workshop, workshop->footerNoteLabel()},
        {"warning", warning, warning->title()},
        {"more resources title", heading, heading->title()},
        {"more resources subtitle", heading, heading->subTitle()},
    };
    std::vector<double> largeSizes;
    for (const auto& piece : pieces) {
        // The workshop note and the more-resources title keep the text their views gave them, and
        // must still reach two lines.
        if (piece.label.get() != workshop->footerNoteLabel().get() && piece.label.get() != heading->title().get())
            piece.label->setText(LongText);
        if (piece.label.get() == older->button()->titleLabel().get()) older->button()->setTitle(LongText);
        // Recorded before the trait change and in the order of pieces, so index i pairs each label
        // with its earlier size.
        largeSizes.push_back(piece.label->font().pointSize());
    }
    useTraits(ContentSizeCategory::AccessibilityExtraExtraExtraLarge);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const auto& piece = pieces[i];
        SCOPED_TRACE(piece.name);
        place(piece.view);
        const auto& label = piece.label;
        EXPECT_EQ(label->numberOfLines(), 0);
        // A 17-point font, for example, has to end above 25.5.
        EXPECT_GT(label->font().pointSize(), largeSizes[i] * 1.5) << "the font follows the text size";
        const Rect frame = label->frame();
        ASSERT_GT(frame.width(), 0);
        EXPECT_LE(frame.maxX(), ViewsWidth + 0.5);
        // The text is laid out again within the label's own frame, with half a point allowed for
        // rounding; a frame too short for all the lines would report truncation.
        const auto layout = label->layoutForWidth(frame.width(), frame.height() + 0.5);
        EXPECT_FALSE(layout.isTruncated());
        EXPECT_GE(layout.lines().size(), 2u);
        EXPECT_GE(frame.height() + 0.5, layout.size().height);
    }
}

}  // namespace dashboardsectionviewstest
