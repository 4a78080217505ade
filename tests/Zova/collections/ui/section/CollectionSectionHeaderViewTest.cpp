/*
 * Checks a section header in a real window: which way its chevron points and how large it is, what
 * a screen reader finds in it, where its taps go and how its requirement text is aligned. The
 * tests get their header from showHeader, which fills it before adding it to the window, then
 * change the device profile, text size or expanded state and read the views back. Some changes are
 * made while the header is on screen, so it has to follow them without being built again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/collections/ui/CollectionSectionHeaderView.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace sectionheadertest {
namespace {

using namespace platform;
using zova::CollectionSectionHeaderView;

class CollectionSectionHeaderViewTest : public UITest {
protected:
    void TearDown() override {
        // The fixture's own reference goes first, then the layout resources the header was made
        // from, and the base fixture last.
        header.reset();
        LayoutResource::reset();
        UITest::TearDown();
    }
    // A header from its layout, filled as the collection screen fills it (before the list puts it
    // in its window), then shown in the window.
    std::shared_ptr<CollectionSectionHeaderView> showHeader(bool expanded) {
        header = CollectionSectionHeaderView::make();
        EXPECT_TRUE(header);
        // EXPECT_TRUE records a failure but does not stop the function, so null is returned before
        // the header is used. The caller's ASSERT_TRUE then ends the test.
        if (!header) return nullptr;
        header->setFrame({0, 100, window->bounds().width(), 90});
        header->sectionTitleLabel()->setText(std::string("GETTING STARTED"));
        header->completionCriteriaLabel()->setText(std::string("COMPLETE ANY 2 OF 3"));
        header->setSectionIndex(1);
        header->setIsExpanded(expanded);
        // Called after the expanded state is set, because the chevron's angle depends on that
        // state.
        header->updateChevron();
        window->addSubview(header);
        window->layoutIfNeeded();
        return header;
    }
    std::shared_ptr<CollectionSectionHeaderView> header;
};

// The angle's sign depends on the layout direction. With y growing downwards, a quarter turn of
// +90 degrees takes a right-pointing chevron (1, 0) to (0, 1), which is down. Right to left the
// image is mirrored and points to (-1, 0), so it takes -90 degrees to reach the same (0, 1).
TEST_F(CollectionSectionHeaderViewTest, TheChevronTurnsAQuarterTowardsDownWhenExpandedInEitherDirection) {
    struct Case {
        TraitLayoutDirection direction;
        bool expanded;
        double angle;  // 0: the identity
    } cases[] = {
        {TraitLayoutDirection::LeftToRight, true, std::numbers::pi / 2},
        {TraitLayoutDirection::RightToLeft, true, -std::numbers::pi / 2},
        {TraitLayoutDirection::LeftToRight, false, 0},
        {TraitLayoutDirection::RightToLeft, false, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.direction == TraitLayoutDirection::RightToLeft ? "rtl" : "ltr") + (c.expanded ? " expanded" : " collapsed"));
        auto profile = DeviceProfile::phone();
        profile.layoutDirection = c.direction;
        // The profile is applied before the header is built, so the first updateChevron already
        // sees the direction under test.
        driver->applyProfile(profile);
        auto shown = showHeader(c.expanded);
        ASSERT_TRUE(shown);
        auto chevron = shown->chevronImageView();
        ASSERT_TRUE(chevron && chevron->image());
        EXPECT_EQ(chevron->image()->name(), "chevron.forward");
        EXPECT_TRUE(chevron->image()->flipsForRightToLeftLayoutDirection()) << "collapsed right to left it points left";
        EXPECT_EQ(chevron->tintColor(), zova::NUVColorAdditions::globalTintColor());
        auto t = chevron->transform();
        // A rotation matrix holds cos, sin, -sin and cos. The small tolerance is needed because
        // the cosine of a rounded pi / 2 is about 6e-17 and not exactly 0.
        EXPECT_NEAR(t.a, std::cos(c.angle), 1e-12);
        EXPECT_NEAR(t.b, std::sin(c.angle), 1e-12);
        EXPECT_NEAR(t.c, -std::sin(c.angle), 1e-12);
        EXPECT_NEAR(t.d, std::cos(c.angle), 1e-12);
        // Collapsing again takes the turn back.
        shown->setIsExpanded(false);
        shown->updateChevron();
        // Compared exactly, unlike the turned case: the collapsed state must be the identity
        // itself, with no rounding left over from turning back.
        EXPECT_EQ(chevron->transform(), AffineTransform::identity());
        // The window outlives each pass of the loop and holds its subviews, so without this the
        // earlier headers would stay under the next one.
        shown->removeFromSuperview();
    }
}

TEST_F(CollectionSectionHeaderViewTest, AnAccessibilityTextSizeWhileShownDrawsTheChevronAtTheLargeScale) {
    auto shown = showHeader(true);
    ASSERT_TRUE(shown);
    auto chevron = shown->chevronImageView();
    auto medium = systemImageNamed("chevron.forward",
                                   SymbolConfiguration::withTextStyle(TextStyle::Body, SymbolConfiguration::Scale::Medium, ContentSizeCategory::Large), 3);
    ASSERT_TRUE(chevron->image() && medium);
    EXPECT_EQ(chevron->image()->size(), medium->size());

    // Nothing here calls updateChevron, so the shown header has to pick up the new text size by
    // itself. The expected images are built for the same style, scale and size category, and
    // compared by size.
    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityLarge);
    auto large = systemImageNamed(
        "chevron.forward", SymbolConfiguration::withTextStyle(TextStyle::Body, SymbolConfiguration::Scale::Large, ContentSizeCategory::AccessibilityLarge), 3);
    ASSERT_TRUE(chevron->image() && large);
    EXPECT_EQ(chevron->image()->size(), large->size());
    // b is the sine of the angle, so 1 means the quarter turn survived the change of image.
    EXPECT_NEAR(chevron->transform().b, 1, 1e-12) << "still expanded";

    // Back below the accessibility sizes: the medium scale again.
    driver->setContentSizeCategory(ContentSizeCategory::ExtraExtraExtraLarge);
    auto back = systemImageNamed(
        "chevron.forward", SymbolConfiguration::withTextStyle(TextStyle::Body, SymbolConfiguration::Scale::Medium, ContentSizeCategory::ExtraExtraExtraLarge), 3);
    EXPECT_EQ(chevron->image()->size(), back->size());
}

TEST_F(CollectionSectionHeaderViewTest, TheTitleAreaIsOneSpokenHeaderButtonAndItsTapReachesTheScreen) {
    auto shown = showHeader(false);
    ASSERT_TRUE(shown);
    // The header is only a container for the screen reader. Its two parts are the elements, in the
    // order they are read: title area, then requirement text.
    EXPECT_FALSE(shown->isAccessibilityElement());
    auto elements = Accessibility::elements(*shown);
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0], shown->sectionTitleView()) << "the title label and chevron are inside it";
    auto traits = elements[0]->accessibilityTraits();
    EXPECT_TRUE(traits & AccessibilityTrait::Header);
    EXPECT_TRUE(traits & AccessibilityTrait::Button);
    EXPECT_EQ(elements[1], shown->completionCriteriaLabel());
    EXPECT_FALSE(elements[1]->accessibilityTraits() & AccessibilityTrait::Header);

    // Refilled twice, one recogniser: a tap calls the last handler once, with the header.
    std::vector<std::string> heard;
    shown->setTitleTapHandler([&](CollectionSectionHeaderView&) { heard.push_back("first"); });
    shown->setTitleTapHandler([&](CollectionSectionHeaderView& tapped) {
        // showHeader sets section index 1, so the expected entry is "second 1". A header that had
        // lost its index would give "second -1".
        heard.push_back("second " + std::to_string(tapped.sectionIndex().value_or(-1)));
    });
    ASSERT_TRUE(driver->tap(shown->sectionTitleView()));
    EXPECT_EQ(heard, (std::vector<std::string>{"second 1"}));
    // The screen reader's activation reaches it the same way.
    ASSERT_TRUE(driver->activate(shown->sectionTitleView()));
    EXPECT_EQ(heard.size(), 2u);
    // A tap on the requirement text is not the title's.
    ASSERT_TRUE(driver->tap(shown->completionCriteriaLabel()));
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(CollectionSectionHeaderViewTest, TheRequirementTextIsCentredInRegularWidthAndLeadingInCompact) {
    struct Case {
        DeviceProfile profile;
        TextAlignment alignment;
    } cases[] = {{DeviceProfile::phone(), TextAlignment::Natural}, {DeviceProfile::tablet(), TextAlignment::Center}};
    // One header is kept for both profiles, so the alignment must change on a view already on
    // screen and cannot be settled once when it is made.
    auto shown = showHeader(true);
    ASSERT_TRUE(shown);
    for (auto& c : cases) {
        driver->applyProfile(c.profile);
        driver->runUntilIdle();
        EXPECT_EQ(shown->completionCriteriaLabel()->textAlignment(), c.alignment);
    }
}

}  // namespace
}  // namespace sectionheadertest
