// The collection thumbnail in a window: its geometry over kinds, bold text, text sizes and width
// classes; what each property rebuilds and what it leaves; the spoken progress; the shadow band.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/ProgressView.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/ShapeLayer.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Zova/discover/ui/CollectionImageView.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace collectionimageviewtest {

using platform::ContentSizeCategory;
using platform::Rect;
using zova::CollectionImageType;
using zova::CollectionImageView;

// Opaque pixels at four bytes each, 40 by 40, so 6400 bytes in all. Each call makes a new image,
// which lets a test tell by pointer whose picture a view shows.
std::shared_ptr<platform::Image> picture() {
    platform::Data pixels;
    for (int n = 0; n < 40 * 40; ++n) pixels.insert(pixels.end(), {40, 120, 200, 255});
    return platform::Image::withPixels(40, 40, pixels);
}

class CollectionImageViewTest : public UITest {
protected:
    // The root controller is made on the first call and shared by later ones; each call adds one
    // more view to it. No layout is run here, so a test sets its properties first and then calls
    // layoutIfNeeded().
    std::shared_ptr<CollectionImageView> show(Rect frame) {
        if (!root) {
            root = std::make_shared<platform::ViewController>();
            window->setRootViewController(root);
            driver->runUntilIdle();
        }
        auto view = std::make_shared<CollectionImageView>(frame);
        root->view()->addSubview(view);
        return view;
    }
    std::shared_ptr<platform::ViewController> root;
};

// Each case sets the device, text settings and kind, turns on both markers and the bar, and lays
// out once. Constants and frames are both checked, because a right constant on a constraint
// without effect would still give a wrong picture.
TEST_F(CollectionImageViewTest, MarkersAndBarFollowKindBoldTextTextSizeAndWidthClass) {
    struct Case {
        const char* what;
        bool tablet;
        CollectionImageType type;
        bool bold;
        ContentSizeCategory category;
        double side;
        double marker, bar, inset, radius;
    };
    // The factors can be read off the rows. Accessibility text in a compact width gives one and a
    // half: 35 becomes 52.5 and 10 becomes 15, or 17 becomes 25.5 and 6 becomes 9 for the common
    // kind. A regular width gives one and a quarter: 43.75 and 12.5. At 129 points nothing is
    // scaled. Bold text adds 2 to the common bar, 6 to 8.
    const Case cases[] = {
        {"detail regular, bold, accessibility, compact", false, CollectionImageType::CollectionDetailRegular, true,
         ContentSizeCategory::AccessibilityExtraLarge, 200, 52.5, 15, 16, 12},
        {"the same under 130 points", false, CollectionImageType::CollectionDetailRegular, true,
         ContentSizeCategory::AccessibilityExtraLarge, 129, 35, 10, 16, 12},
        {"the same in a regular width", true, CollectionImageType::CollectionDetailRegular, true,
         ContentSizeCategory::AccessibilityExtraLarge, 200, 43.75, 12.5, 16, 12},
        {"common", false, CollectionImageType::Common, false, ContentSizeCategory::Large, 80, 17, 6, 6, 4},
        {"common, bold", false, CollectionImageType::Common, true, ContentSizeCategory::Large, 80, 17, 8, 6, 4},
        {"common, accessibility, large enough", false, CollectionImageType::Common, false,
         ContentSizeCategory::AccessibilityMedium, 150, 25.5, 9, 6, 4},
        {"detail compact", false, CollectionImageType::CollectionDetailCompact, false, ContentSizeCategory::ExtraExtraLarge,
         200, 17, 6, 8, 6},
        {"learning now regular", false, CollectionImageType::LearningNowRegular, false, ContentSizeCategory::Large, 120, 17, 6, 8, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // These settings outlive a case, so each one sets all three, and the idle run lets them
        // take effect before the view is built.
        app->applyProfile(c.tablet ? platform::DeviceProfile::tablet12_9() : platform::DeviceProfile::phone());
        driver->setBoldText(c.bold);
        driver->setContentSizeCategory(c.category);
        driver->runUntilIdle();
        auto view = show({10, 10, c.side, c.side});
        view->setCollectionImageType(c.type);
        view->setShouldShowImageShadow(false);
        view->setImage(picture());
        view->setSaved(true);
        view->setCompleted(true);
        view->setShouldShowProgress(true);
        view->setProgress(0.4f);
        view->layoutIfNeeded();

        auto front = view->frontImageView();
        ASSERT_TRUE(front);
        EXPECT_DOUBLE_EQ(front->layer()->cornerRadius(), c.radius);
        // Sizes exactly as asked; frames as laid out, snapped to the screen's pixels.
        const double pixel = 1.0 / app->screenScale() + 1e-9;
        EXPECT_DOUBLE_EQ(view->savedImageViewSizeConstraint()->constant(), c.marker);
        EXPECT_DOUBLE_EQ(view->completedImageViewSizeConstraint()->constant(), c.marker);
        EXPECT_DOUBLE_EQ(view->progressBarHeightConstraint()->constant(), c.bar);
        // Markers are measured in the front picture's coordinates, as they are its subviews. Both
        // keep the same distance from the right edge; the saved one sits at the top, the completed
        // one at the bottom.
        for (const auto& marker : {view->savedImageView(), view->completedImageView()}) {
            // Snapping can move an edge, so a pixel is allowed: at two pixels a point, 43.75
            // cannot be hit exactly and lands within half a point.
            EXPECT_NEAR(marker->frame().size.width, c.marker, pixel);
            EXPECT_NEAR(marker->frame().size.height, c.marker, pixel);
            EXPECT_NEAR(front->bounds().size.width - marker->frame().maxX(), c.inset, pixel);
        }
        EXPECT_NEAR(view->savedImageView()->frame().minY(), c.inset, pixel);
        EXPECT_NEAR(front->bounds().size.height - view->completedImageView()->frame().maxY(), c.inset, pixel);
        auto bar = view->progressBackgroundView();
        ASSERT_TRUE(bar);
        EXPECT_NEAR(bar->frame().size.height, c.bar, pixel);
        EXPECT_NEAR(bar->frame().minX(), c.inset, pixel);
        EXPECT_NEAR(front->bounds().size.width - bar->frame().maxX(), c.inset, pixel);
        EXPECT_NEAR(front->bounds().size.height - bar->frame().maxY(), c.inset, pixel);
        // Half the height makes round ends. The radius of the bar inside is that of a height two
        // points less, so 15 gives 7.5 and 6.5.
        EXPECT_DOUBLE_EQ(bar->layer()->cornerRadius(), c.bar / 2);
        EXPECT_DOUBLE_EQ(view->progressView()->layer()->cornerRadius(), (c.bar - 2) / 2);
        // The view's own rounding is set while it is still of the common kind.
        EXPECT_DOUBLE_EQ(view->layer()->cornerRadius(), 4);
        view->removeFromSuperview();
    }
}

// The value is clamped to 0 to 1, then turned into a percentage and rounded to the nearest whole,
// halves upward: 0.125 is 12.5 and is spoken as 13, 0.004 is 0.4 and gives 0. No image is set, so
// the label must not depend on a bar being there.
TEST_F(CollectionImageViewTest, ProgressIsSpokenAsAWholePercentOfTheClampedValue) {
    auto view = show({0, 0, 80, 80});
    struct Case {
        float progress;
        const char* spoken;
    };
    const Case cases[] = {{0.125f, "13 percent complete"}, {0.5f, "50 percent complete"}, {0, "0 percent complete"},
                          {0.004f, "0 percent complete"},  {0.995f, "100 percent complete"},
                          {1.7f, "100 percent complete"},  {-0.2f, "0 percent complete"},
                          {std::numeric_limits<float>::quiet_NaN(), "0 percent complete"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        view->setProgress(c.progress);
        EXPECT_EQ(view->progressAccessibilityLabel(), c.spoken);
        // NaN fails both of these comparisons, so for that case the stored value has to become a
        // real number too, not just the spoken text.
        EXPECT_GE(view->progress(), 0.0f);
        EXPECT_LE(view->progress(), 1.0f);
    }
}

TEST_F(CollectionImageViewTest, TheShadowCopyShowsAsABandTopAndLeftOrNotAtAll) {
    auto plain = show({0, 0, 100, 100});
    plain->setShouldShowImageShadow(false);
    plain->setImage(picture());
    plain->layoutIfNeeded();
    EXPECT_FALSE(plain->backImageView());
    EXPECT_EQ(plain->frontImageView()->frame(), (Rect{0, 0, 100, 100}));
    EXPECT_FALSE(plain->frontImageView()->layer()->mask());

    // The shadow is left at its default, which is on. Both copies shrink by 6 points, 100 to 94,
    // the back one at the origin and the front one moved by 6 in each direction.
    auto shadowed = show({0, 0, 100, 100});
    shadowed->setImage(picture());
    shadowed->layoutIfNeeded();
    ASSERT_TRUE(shadowed->backImageView());
    EXPECT_EQ(shadowed->backImageView()->frame(), (Rect{0, 0, 94, 94}));
    EXPECT_EQ(shadowed->frontImageView()->frame(), (Rect{6, 6, 94, 94}));
    auto mask = std::dynamic_pointer_cast<platform::ShapeLayer>(shadowed->backImageView()->layer()->mask());
    ASSERT_TRUE(mask);
    // With the even-odd rule the area inside both rectangles counts twice and is cut out. The
    // bounds are those of the union: the second starts at 4 and is 94 long, so it ends at 98, past
    // the back copy's own 94.
    EXPECT_EQ(mask->fillRule, platform::ShapeLayer::FillRule::EvenOdd);
    ASSERT_TRUE(mask->path);
    // Two rounded rectangles, the second 4 points in: only the band along the top and left stays.
    EXPECT_EQ(mask->path->bounds(), (Rect{0, 0, 98, 98}));
    EXPECT_EQ(shadowed->backgroundColor(), platform::Color::clear());
}

// At zero size there is nothing to cut the band from, so the later layout has to do it. For 120 by
// 80 the back copy is 114 by 74, and the second rectangle, 4 points in, ends at 118 by 78.
TEST_F(CollectionImageViewTest, AnImageSetBeforeTheFirstLayoutGetsItsBandCutFromTheLaterBounds) {
    auto view = show({0, 0, 0, 0});
    view->setImage(picture());
    view->setFrame({0, 0, 120, 80});
    view->layoutIfNeeded();
    auto mask = std::dynamic_pointer_cast<platform::ShapeLayer>(view->backImageView()->layer()->mask());
    ASSERT_TRUE(mask && mask->path);
    EXPECT_EQ(mask->path->bounds(), (Rect{0, 0, 118, 78}));
}

// Rebuilds are told by comparing pointers. The old view is held in front or bar meanwhile, so a
// new one cannot come to the same address and pass for it.
TEST_F(CollectionImageViewTest, EachPropertyRebuildsOnlyWhatItChanges) {
    auto view = show({0, 0, 100, 100});
    // A bar asked for before any image comes with the image.
    view->setShouldShowProgress(true);
    // The setting and the value are kept without any bar, which is built from them when the
    // picture arrives.
    view->setProgress(0.3f);
    EXPECT_FALSE(view->progressView());
    view->setImage(picture());
    ASSERT_TRUE(view->progressView());
    EXPECT_FLOAT_EQ(view->progressView()->progress(), 0.3f);

    auto front = view->frontImageView();
    view->setSaved(true);
    EXPECT_EQ(view->frontImageView(), front) << "the bookmark shows without a rebuild";
    EXPECT_FALSE(view->savedImageView()->isHidden());
    view->setCompleted(true);
    EXPECT_FALSE(view->completedImageView()->isHidden());
    view->setSaved(false);
    EXPECT_TRUE(view->savedImageView()->isHidden());

    auto bar = view->progressView();
    view->setProgress(0.6f);
    EXPECT_NE(view->progressView(), bar) << "each progress makes a new bar";
    bar = view->progressView();
    // Coming back to the foreground builds the bar anew from the kept progress, so the value has
    // to outlast the view that showed it.
    platform::NotificationCenter::defaultCenter().post(platform::Application::WillEnterForegroundNotification);
    driver->runUntilIdle();
    ASSERT_TRUE(view->progressView());
    EXPECT_NE(view->progressView(), bar);
    EXPECT_FLOAT_EQ(view->progressView()->progress(), 0.6f);

    // A trait change changes sizes, not views.
    bar = view->progressView();
    view->layoutIfNeeded();
    const double before = view->progressBarHeightConstraint()->constant();
    driver->setBoldText(true);
    driver->runUntilIdle();
    EXPECT_EQ(view->frontImageView(), front);
    EXPECT_EQ(view->progressView(), bar);
    EXPECT_DOUBLE_EQ(view->progressBarHeightConstraint()->constant(), before + 2);

    view->setShouldShowProgress(false);
    EXPECT_FALSE(view->progressView());
    EXPECT_FALSE(view->progressBackgroundView());
    view->setImage(nullptr);
    EXPECT_FALSE(view->frontImageView());
    EXPECT_FALSE(view->backImageView());
    EXPECT_TRUE(view->subviews().empty());
    EXPECT_EQ(view->backgroundColor(), platform::Color::clear());
}

// Once out of its superview and the scope, the view has no holder left in the test; a registration
// with a strong reference would keep it alive and fail the check. The post after that has no
// expectation of its own: it must simply run without reaching the freed view.
TEST_F(CollectionImageViewTest, TheForegroundRegistrationEndsWithTheView) {
    std::weak_ptr<CollectionImageView> gone;
    {
        auto view = show({0, 0, 80, 80});
        view->setImage(picture());
        view->setShouldShowProgress(true);
        gone = view;
        view->removeFromSuperview();
    }
    EXPECT_TRUE(gone.expired());
    platform::NotificationCenter::defaultCenter().post(platform::Application::WillEnterForegroundNotification);
    driver->runUntilIdle();
}

}  // namespace collectionimageviewtest

namespace collectionimageviewtest {

// A row's thumbnail goes to no image on reuse, then gets the next row's picture: what shows then
// is that picture with the view's settings of that moment, never a leftover of the row before.
TEST_F(CollectionImageViewTest, APictureAfterNoneShowsWithTheSettingsOfThatMoment) {
    // The front frame and radius are what the settings after call for: 6 points in with the
    // shadow, the full 100 without it, and a radius of 12 rather than 4 for the detail kind.
    struct Case {
        const char* what;
        bool shadowBefore;
        bool shadowAfter;
        CollectionImageType typeAfter;
        Rect front;
        double radius;
    };
    const Case cases[] = {
        {"same settings", true, true, CollectionImageType::Common, {6, 6, 94, 94}, 4},
        {"shadow turned off while empty", true, false, CollectionImageType::Common, {0, 0, 100, 100}, 4},
        {"shadow turned on while empty", false, true, CollectionImageType::Common, {6, 6, 94, 94}, 4},
        {"another type while empty", true, true, CollectionImageType::CollectionDetailRegular, {6, 6, 94, 94}, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = show({0, 0, 100, 100});
        view->setShouldShowImageShadow(c.shadowBefore);
        view->setImage(picture());
        view->setSaved(true);
        view->setCompleted(true);
        view->layoutIfNeeded();

        // From here to the next picture there are no subviews, so the setters can only be
        // remembered. Completed is not touched and has to come back shown, while saved has to come
        // back hidden.
        view->setImage(nullptr);
        view->setSaved(false);
        EXPECT_TRUE(view->subviews().empty());
        view->setShouldShowImageShadow(c.shadowAfter);
        view->setCollectionImageType(c.typeAfter);
        auto next = picture();
        view->setImage(next);
        view->layoutIfNeeded();

        auto front = view->frontImageView();
        ASSERT_TRUE(front);
        EXPECT_EQ(front->image(), next);
        EXPECT_EQ(front->frame(), c.front);
        EXPECT_DOUBLE_EQ(front->layer()->cornerRadius(), c.radius);
        // Only the back and front copies are direct subviews; the markers sit inside the front one
        // and are not counted. A leftover copy would raise the number.
        EXPECT_EQ(view->subviews().size(), c.shadowAfter ? 2u : 1u) << "nothing of the row before stays";
        if (c.shadowAfter) {
            ASSERT_TRUE(view->backImageView());
            EXPECT_EQ(view->backImageView()->image(), next);
            EXPECT_EQ(view->backImageView()->frame(), (Rect{0, 0, 94, 94}));
            auto mask = std::dynamic_pointer_cast<platform::ShapeLayer>(view->backImageView()->layer()->mask());
            ASSERT_TRUE(mask && mask->path);
            EXPECT_EQ(mask->path->bounds(), (Rect{0, 0, 98, 98}));
        } else {
            EXPECT_FALSE(view->backImageView());
        }
        EXPECT_EQ(view->savedImageView()->superview().get(), front.get());
        EXPECT_TRUE(view->savedImageView()->isHidden()) << "unsaved while it was empty";
        EXPECT_EQ(view->completedImageView()->superview().get(), front.get());
        EXPECT_FALSE(view->completedImageView()->isHidden());
        EXPECT_EQ(view->backgroundColor(), platform::Color::clear());
        view->removeFromSuperview();
    }
}

}  // namespace collectionimageviewtest
