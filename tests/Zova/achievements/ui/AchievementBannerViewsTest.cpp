// The award banner's layout connects every outlet to a piece of its own; the badge cells' shared
// image cache empties on request.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/achievements/ui/AchievementBadgesCell.hpp"
#include "Zova/achievements/ui/NotificationBannerView.hpp"
#include "Zova/kit/PaddingLabel.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace achievements_bannerviewstest {
namespace {

using zova::AchievementBadgesCell;
using zova::NotificationBannerView;

// A view below `ancestor`, at any depth.
bool isInside(const platform::View& view, const platform::View& ancestor) {
    // The walk starts at the parent, so a view is not inside itself. It ends with false when a
    // view without a superview is reached.
    for (auto up = view.superview(); up; up = up->superview())
        if (up.get() == &ancestor) return true;
    return false;
}

class AchievementBannerViewsTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // Registered again for each test, because TearDown resets the layout resources that
        // NotificationBannerView::load() is tested against.
        NotificationBannerView::registerLayout();
    }
    void TearDown() override {
        platform::LayoutResource::reset();
        // The cache is reached through the class and not through a cell, so entries left in it
        // would still be there for the next test.
        AchievementBadgesCell::clearImageCache();
        UITest::TearDown();
    }
};

TEST_F(AchievementBannerViewsTest, TheBannerLayoutFillsEveryOutletWithAPieceOfItsOwn) {
    auto banner = NotificationBannerView::load();
    ASSERT_TRUE(banner);
    // These four are asserted, not expected, because the outlets are dereferenced below and a null
    // one must end the test here.
    ASSERT_TRUE(banner->titleLabel());
    ASSERT_TRUE(banner->descriptionLabel());
    ASSERT_TRUE(banner->bannerImage());
    ASSERT_TRUE(banner->bannerLabel());
    // Borrowed pointers: they stay good because banner lives to the end of the test and keeps its
    // views.
    const platform::View* pieces[] = {banner->titleLabel().get(), banner->descriptionLabel().get(),
                                      banner->bannerImage().get(), banner->bannerLabel().get()};
    for (const auto* piece : pieces) EXPECT_TRUE(isInside(*piece, *banner)) << piece->className();
    // The loop above would also pass if both text outlets led to one label, so their identity is
    // compared separately.
    EXPECT_NE(banner->titleLabel(), banner->descriptionLabel());

    // The count comes first because a loop over an empty list would pass without having checked a
    // constraint.
    ASSERT_EQ(banner->paddingConstraints().size(), 4u);
    for (const auto& padding : banner->paddingConstraints()) {
        EXPECT_TRUE(padding->isActive());
        EXPECT_EQ(padding->constant(), NotificationBannerView::Padding);
    }

    // Loaded while the first banner is still alive, so two equal pointers could only mean a label
    // shared between loads.
    auto other = NotificationBannerView::load();
    ASSERT_TRUE(other);
    EXPECT_NE(other->titleLabel(), banner->titleLabel()) << "each load makes its own pieces";
}

TEST_F(AchievementBannerViewsTest, ThePointsBadgeAndTheImageShareOneSquareBesideTheTexts) {
    auto banner = NotificationBannerView::load();
    ASSERT_TRUE(banner);
    banner->titleLabel()->setText("Points earned");
    banner->descriptionLabel()->setText("10XP \u2022 Completed Resource: Dekto essentials");
    banner->bannerLabel()->setText("+10");
    // The rectangles below mean something only after a layout pass, so the banner goes into the
    // window with its texts set and is laid out at once.
    window->addSubview(banner);
    banner->layoutIfNeeded();
    // Each view's own bounds are converted into the banner's coordinates, which makes the three
    // rectangles comparable however deeply the views are nested.
    auto image = banner->bannerImage()->convertRect(banner->bannerImage()->bounds(), banner.get());
    auto badge = banner->bannerLabel()->convertRect(banner->bannerLabel()->bounds(), banner.get());
    auto title = banner->titleLabel()->convertRect(banner->titleLabel()->bounds(), banner.get());
    // Equal rectangles mean the points badge lies exactly over the image, so the texts need to
    // clear one square and not two.
    EXPECT_EQ(image, badge);
    EXPECT_EQ(image.minX(), NotificationBannerView::Padding);
    EXPECT_EQ(image.width(), NotificationBannerView::ImageSide);
    EXPECT_GT(title.minX(), image.maxX());
    // Half a point of slack lets an edge pass that was rounded outward during layout.
    EXPECT_LE(title.maxX(), banner->bounds().width() - NotificationBannerView::Padding + 0.5);
}

TEST_F(AchievementBannerViewsTest, ALaidOutBannerCastsItsShadowPastItsRoundedCorners) {
    auto banner = NotificationBannerView::load();
    ASSERT_TRUE(banner);
    window->addSubview(banner);
    banner->layoutIfNeeded();
    auto layer = banner->layer();
    EXPECT_DOUBLE_EQ(layer->shadowRadius(), NotificationBannerView::ShadowRadius);
    EXPECT_EQ(layer->shadowOffset(), (platform::Size{0, NotificationBannerView::ShadowDrop}));
    EXPECT_FLOAT_EQ(layer->shadowOpacity(), NotificationBannerView::ShadowOpacity);
    EXPECT_FALSE(layer->masksToBounds()) << "a clipping layer would cut its own shadow off";
}

TEST_F(AchievementBannerViewsTest, LargerTextWrapsToMoreLinesInsideSmallerPaddings) {
    using Size = platform::ContentSizeCategory;
    struct Case {
        Size category;
        int titleLines, descriptionLines;
        double padding;
    };
    // One banner goes through the rows in order. The last row returns to an ordinary size after
    // the accessibility ones, so the title must go back from 2 lines to 1 and the paddings from 4
    // to 15; a banner that only ever tightened would fail there.
    const Case cases[] = {
        {Size::ExtraExtraExtraLarge, 1, 2, 15},
        {Size::AccessibilityMedium, 2, 3, 4},
        {Size::AccessibilityLarge, 2, 4, 4},
        {Size::AccessibilityExtraExtraExtraLarge, 2, 4, 4},
        {Size::Large, 1, 2, 15},
    };
    auto banner = NotificationBannerView::load();
    ASSERT_TRUE(banner);
    window->addSubview(banner);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.category));
        // The banner is neither reloaded nor told to lay out after this, so its line counts and
        // paddings must already follow the new category when the call returns.
        driver->setContentSizeCategory(c.category);
        EXPECT_EQ(banner->titleLabel()->numberOfLines(), c.titleLines);
        EXPECT_EQ(banner->descriptionLabel()->numberOfLines(), c.descriptionLines);
        for (const auto& padding : banner->paddingConstraints()) EXPECT_EQ(padding->constant(), c.padding);
    }
}

TEST_F(AchievementBannerViewsTest, ClearingTheImageCacheEmptiesItForEveryCell) {
    // Held by reference across the clearing, so the checks below look at the same cache object
    // that was filled.
    auto& cache = AchievementBadgesCell::imageCache();
    cache.setObject(std::string("badge-7.png"), "/badges/7.png");
    cache.setObject(std::string("badge-9.png"), "/badges/9.png");
    ASSERT_EQ(cache.count(), 2u);
    AchievementBadgesCell::clearImageCache();
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_FALSE(cache.object<std::string>("/badges/7.png"));
    EXPECT_EQ(&AchievementBadgesCell::imageCache(), &cache) << "one cache shared by the cells";
}

}  // namespace
}  // namespace achievements_bannerviewstest
