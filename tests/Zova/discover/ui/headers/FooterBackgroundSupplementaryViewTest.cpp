#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "HeadersTestSupport.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Zova/discover/ui/FooterBackgroundSupplementaryView.hpp"

namespace footerbackgroundtest {

using platform::UserInterfaceStyle;
using zova::FooterBackgroundSupplementaryView;

using FooterBackgroundTest = headerstest::HeadersTest;

// Edges land on the screen's pixel grid (a third of a point on the phone).
void expectHairline(const platform::View& separator, platform::Rect expected) {
    const auto frame = separator.frame();
    const double pixel = 1.0 / 3;
    EXPECT_NEAR(frame.minX(), expected.minX(), pixel);
    EXPECT_NEAR(frame.width(), expected.width(), pixel);
    EXPECT_NEAR(frame.maxY(), expected.maxY(), pixel);
    EXPECT_NEAR(frame.height(), expected.height(), pixel);
    EXPECT_GT(frame.height(), 0);
}

// Each of the Discover colours exists and has a shade of its own in dark appearance.
TEST_F(FooterBackgroundTest, TheDiscoverColoursHaveLightAndDarkShades) {
    for (const char* name : {"LightBlueGrey", "BlueGrey", "For You Section Separator"}) {
        SCOPED_TRACE(name);
        auto colour = platform::Color::named(name);
        ASSERT_TRUE(colour);
        EXPECT_TRUE(colour->isDynamic());
        EXPECT_NE(colour->resolved(UserInterfaceStyle::Light), colour->resolved(UserInterfaceStyle::Dark));
    }
}

// The footer paints the section-separator colour of the appearance, with a hairline across its
// whole width whose bottom edge is 5 points above the footer's; screens hide and show it.
TEST_F(FooterBackgroundTest, PaintsItsColourAndAHairlineFivePointsAboveItsBottom) {
    auto footer = std::make_shared<FooterBackgroundSupplementaryView>(platform::Rect{0, 300, 375, 30});
    window->addSubview(footer);
    auto named = platform::Color::named("For You Section Separator");
    ASSERT_TRUE(named);
    for (auto style : {UserInterfaceStyle::Light, UserInterfaceStyle::Dark}) {
        driver->setAppearance(style);
        driver->runUntilIdle();
        ASSERT_TRUE(footer->backgroundColor());
        EXPECT_EQ(footer->backgroundColor()->resolved(style), named->resolved(style));
        auto separator = footer->separatorView();
        ASSERT_TRUE(separator);
        EXPECT_EQ(separator->superview().get(), footer.get());
        expectHairline(*separator, {0, 24.5, 375, 0.5});
        EXPECT_EQ(separator->backgroundColor(), platform::SystemColor::separator());
    }
    // A wider footer keeps the hairline's place against its own edges.
    footer->setFrame({0, 300, 768, 44});
    driver->runUntilIdle();
    expectHairline(*footer->separatorView(), {0, 38.5, 768, 0.5});
    footer->separatorView()->setHidden(true);
    EXPECT_TRUE(footer->separatorView()->isHidden());
}

// There is no archived form: a layout file that makes the footer stops the program.
TEST_F(FooterBackgroundTest, MadeFromALayoutFileItStopsTheProgram) {
    platform::LayoutResource::registerLayout("FooterBackgroundSupplementaryView", [](platform::LayoutBuilder& build) {
        (void)FooterBackgroundSupplementaryView::initWithCoder(build);
    });
    EXPECT_DEATH((void)platform::LayoutResource::load("FooterBackgroundSupplementaryView", nullptr),
                 "FooterBackgroundSupplementaryView: init\\(coder:\\) has not been implemented");
}

}  // namespace footerbackgroundtest
