// The footer shown when nothing is left on the learning path: loaded from its layout with its
// outlets, the congratulation bold at the title-1 size of the text setting it was loaded under,
// the description in the body style, both wrapping inside a clear footer.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/journeys/UpNextCompletedView.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace upnextcompletedtest {
namespace {

using platform::ContentSizeCategory;
using zova::UpNextCompletedView;

// Checks the completed footer only through loadFromLayout() and the outlets it fills. The
// localizer and the layout registry are shared between tests, so the fixture clears the first and
// registers the layouts before each test, then undoes both before the base fixture is torn down.
// One test takes a single footer through its texts and then a narrow fit in the window; the other
// loads a fresh footer per text size and compares title fonts.
class UpNextCompletedViewTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        zova::NUVLocalization::sharedLocalizer().clear();
        zova::registerUpNextCompletedLayouts();
    }
    void TearDown() override {
        platform::LayoutResource::reset();
        zova::NUVLocalization::sharedLocalizer().clear();
        UITest::TearDown();
    }
};

TEST_F(UpNextCompletedViewTest, LoadsWithItsTextsOnAClearBackground) {
    auto footer = UpNextCompletedView::loadFromLayout();
    ASSERT_TRUE(footer);
    // The outlets are asserted, not just expected, because the lines below dereference them.
    ASSERT_TRUE(footer->rootStackView());
    ASSERT_TRUE(footer->titleLabel());
    ASSERT_TRUE(footer->descriptionLabel());
    EXPECT_EQ(footer->titleLabel()->text(), "Congratulations!");
    EXPECT_EQ(footer->descriptionLabel()->text(), "You have completed every item of this learning path.");
    EXPECT_EQ(footer->backgroundColor(), platform::Color::clear());
    EXPECT_EQ(footer->descriptionLabel()->font().pointSize(),
              platform::Font::preferredFont(platform::TextStyle::Body).pointSize());

    // Both lines wrap in a narrow footer, which grows to hold them.
    window->addSubview(footer);
    // Priority 1000 holds the width at 200, while 50 lets the height grow from 0 to what the
    // wrapped texts need.
    const auto fitted = footer->systemLayoutSizeFitting({200, 0}, 1000, 50);
    footer->setFrame({0, 0, 200, fitted.height});
    footer->layoutIfNeeded();
    auto description = footer->descriptionLabel();
    // One line would be about 1.0 line height, so passing 1.5 takes at least two: with a line
    // height of 20, 20 fails and 40 passes.
    EXPECT_GT(description->frame().height(), 1.5 * description->font().lineHeight());
    EXPECT_LE(description->frame().maxX(), 200);
    EXPECT_GE(fitted.height, footer->rootStackView()->frame().maxY());
    EXPECT_NE(platform::describe(*footer).find("title=\"Congratulations!\""), std::string::npos);
}

TEST_F(UpNextCompletedViewTest, TheTitleIsBoldAtEverySizeAndScaledWhenLoaded) {
    // The unscaled base is taken at Large, so that scaledFont below applies each category's
    // scaling once.
    const platform::Font large = platform::Font::systemFont(
        platform::Font::preferredFont(platform::TextStyle::Title1, ContentSizeCategory::Large).pointSize(),
        platform::FontWeight::Bold);
    // Zero lets the first size pass; the categories must stay in ascending order for the strict
    // comparison to hold.
    double previous = 0;
    for (auto category : {ContentSizeCategory::ExtraSmall, ContentSizeCategory::Large, ContentSizeCategory::ExtraExtraLarge,
                          ContentSizeCategory::AccessibilityExtraExtraExtraLarge}) {
        SCOPED_TRACE(static_cast<int>(category));
        // Must come before the load, which picks the title's size from the category then in force.
        driver->setContentSizeCategory(category);
        auto footer = UpNextCompletedView::loadFromLayout();
        ASSERT_TRUE(footer);
        const auto font = footer->titleLabel()->font();
        EXPECT_EQ(font.weight(), platform::FontWeight::Bold);
        EXPECT_DOUBLE_EQ(font.pointSize(),
                         platform::FontMetrics(platform::TextStyle::Title1).scaledFont(large, category).pointSize());
        EXPECT_GT(font.pointSize(), previous) << "larger with every text size";
        previous = font.pointSize();
    }
}

}  // namespace
}  // namespace upnextcompletedtest
