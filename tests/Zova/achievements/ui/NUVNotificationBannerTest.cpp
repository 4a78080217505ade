/*
 * Loads the notification banner from its registered layout and checks that its title, description
 * and image are connected and placed without overlap. The layout must be registered before it is
 * loaded by name, and the frame and texts must be set before the layout pass whose results are
 * compared.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/achievements/ui/NUVNotificationBanner.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace notificationbannertest {
namespace {

using zova::NUVNotificationBanner;

class NUVNotificationBannerTest : public UITest {};

TEST_F(NUVNotificationBannerTest, TheLayoutFileMakesTheBannerWithItsThreeOutletsInsideIt) {
    NUVNotificationBanner::registerLayout();
    auto objects = platform::LayoutResource::load("NUVNotificationBanner", nullptr);
    ASSERT_FALSE(objects.empty());
    // The cast yields null if the layout's first object is of another class, which the next
    // assertion reports.
    auto banner = std::dynamic_pointer_cast<NUVNotificationBanner>(objects.front());
    ASSERT_TRUE(banner);
    auto title = banner->titleLabel();
    auto description = banner->titleDescription();
    auto image = banner->bannerImageView();
    ASSERT_TRUE(title && description && image);
    // The three outlets are upcast to View so that one list can hold them. Each must sit directly
    // in the banner, not merely somewhere below it.
    for (const std::shared_ptr<platform::View>& part : {std::static_pointer_cast<platform::View>(title),
                                                        std::static_pointer_cast<platform::View>(description),
                                                        std::static_pointer_cast<platform::View>(image)})
        EXPECT_EQ(part->superview(), banner);

    title->setText("Badge earned");
    description->setText("You completed your first course");
    banner->setFrame({0, 0, 375, NUVNotificationBanner::BannerHeight});
    banner->layoutIfNeeded();
    // The image at the leading edge, the title above the description beside it, inside the card.
    EXPECT_LT(image->frame().maxX(), title->frame().minX());
    EXPECT_LE(title->frame().maxY(), description->frame().minY());
    EXPECT_LE(description->frame().maxY(), banner->bounds().height());
    EXPECT_LE(description->frame().maxX(), banner->bounds().width());
    // A title squeezed to no width could still satisfy the comparisons above.
    EXPECT_GT(title->frame().width(), 0);
}

}  // namespace
}  // namespace notificationbannertest
