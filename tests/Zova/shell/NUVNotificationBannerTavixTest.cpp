/*
 * Loads the banner from its registered layout and checks its outlets, then checks that its body is
 * sized to the longer of two texts and stays centred. The sizing test sets the texts, forces
 * layout, and compares the width constraint and the resulting frames with a width worked out from
 * the labels and the image.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/shell/NUVNotificationBannerTavix.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace tavixbannertest {
namespace {

using zova::NUVNotificationBannerTavix;

class NUVNotificationBannerTavixTest : public UITest {
protected:
    // The layout must be registered before it can be loaded by name. The result is null when
    // nothing was loaded or the first object has another type, so callers assert it before use.
    std::shared_ptr<NUVNotificationBannerTavix> load() {
        NUVNotificationBannerTavix::registerLayout();
        auto objects = platform::LayoutResource::load("NUVNotificationBannerTavix", nullptr);
        return objects.empty() ? nullptr : std::dynamic_pointer_cast<NUVNotificationBannerTavix>(objects.front());
    }
};

TEST_F(NUVNotificationBannerTavixTest, TheLayoutFileConnectsTheCentredBodyAndItsWidth) {
    auto banner = load();
    ASSERT_TRUE(banner);
    auto body = banner->centeredNotificationBanner();
    ASSERT_TRUE(body && banner->centeredBannerWidth());
    EXPECT_EQ(body->superview(), banner);
    ASSERT_TRUE(banner->titleLabel() && banner->titleDescription() && banner->bannerImageView());
    EXPECT_EQ(banner->titleLabel()->superview(), body);
    EXPECT_EQ(banner->bannerImageView()->superview(), body);
}

// The body is as wide as the longer text, plus the image, plus 24 points, whichever text is the
// longer one; it stays centred.
TEST_F(NUVNotificationBannerTavixTest, TheBodyFollowsTheLongerText) {
    struct Case {
        std::string title;
        std::string description;
    };
    // One row for a longer description, one for a longer title and one for equal strings.
    const Case cases[] = {
        {"Badge earned", "You completed every course of the Spring collection"},
        {"A much longer title than the description below it", "Well done"},
        {"Same", "Same"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        auto banner = load();
        ASSERT_TRUE(banner);
        banner->setFrame({0, 0, 1024, NUVNotificationBannerTavix::BannerHeight});
        window->addSubview(banner);
        banner->titleLabel()->setText(c.title);
        banner->titleDescription()->setText(c.description);
        // The texts changed after loading, so a layout is requested explicitly to have the width
        // worked out from them.
        banner->setNeedsLayout();
        banner->layoutIfNeeded();
        double title = banner->titleLabel()->sizeThatFits({0, 0}).width;
        double description = banner->titleDescription()->sizeThatFits({0, 0}).width;
        double image = banner->bannerImageView()->frame().width();
        // An image of zero width would let the sum below pass without showing that the image is
        // counted.
        EXPECT_GT(image, 0);
        // With texts 200 and 120 wide and an image of 40, this gives 200 + 40 + 24 = 264.
        double expected = std::max(title, description) + image + NUVNotificationBannerTavix::BodyExtraWidth;
        EXPECT_NEAR(banner->centeredBannerWidth()->constant(), expected, 0.5);
        // The first pass may have changed the constraint's constant; this one lets the frames
        // catch up with it.
        banner->layoutIfNeeded();
        auto body = banner->centeredNotificationBanner();
        EXPECT_NEAR(body->frame().width(), expected, 0.5);
        EXPECT_NEAR(body->frame().midX(), banner->bounds().midX(), 0.5);
        // Neither text is cut: both end inside the body.
        EXPECT_LE(banner->titleLabel()->frame().maxX(), body->bounds().width() + 0.5);
        EXPECT_LE(banner->titleDescription()->frame().maxX(), body->bounds().width() + 0.5);
        // The next row starts with only its own banner in the window.
        banner->removeFromSuperview();
    }
}

}  // namespace
}  // namespace tavixbannertest
