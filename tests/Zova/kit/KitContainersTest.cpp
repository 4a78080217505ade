/*
 * Checks the kit's section backgrounds, thumbnail, wrapping button and colour picker, mostly
 * inside a live window so that layout, size class and appearance changes reach them. A test
 * typically changes the window, the appearance or a flag, lets the driver go idle, and then reads
 * the view's layer or a snapshot. Layouts are registered before each test and cleared after it,
 * because that registry is shared by the whole process. The last test builds ready-made screens
 * from the shared catalogue and looks for the same states in their text description.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../Platform/ui/UITestFixture.hpp"
#include "KitTestImages.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/core/GradientLayer.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/ExpandableColorPickerCollectionView.hpp"
#include "Zova/kit/GradientBackgroundDecorationView.hpp"
#include "Zova/kit/KitRegistration.hpp"
#include "Zova/kit/MultiLineButton.hpp"
#include "Zova/kit/NUVRoundedTextLabel.hpp"
#include "Zova/kit/ResourceImageView.hpp"
#include "Zova/kit/RoundedRectDecorationView.hpp"
#include "Zova/kit/SectionBackgroundDecorationView.hpp"
#include "Zova/kit/SectionSecondaryBackgroundColorDecorationView.hpp"

namespace kitcontainerstest {

using namespace platform;
using zova::ResourceImageView;

using kittest::Pixel;
using kittest::pixelAt;
using kittest::solidImage;

// Fills the layout registry for each test and empties it again, so a layout that one test
// registers under its own name does not reach the next.
class KitContainersTest : public UITest {
protected:
    // The kit's layouts have to be registered again for every test, since the tear-down resets the
    // whole registry.
    void SetUp() override {
        UITest::SetUp();
        zova::registerKitLayouts();
    }
    void TearDown() override {
        LayoutResource::reset();
        UITest::TearDown();
    }
};

// The corner radius depends on the window's width class: 15 when regular and 12 when compact. The
// decoration's own frame stays 300 wide throughout, so the changes can come only from the window.
TEST_F(KitContainersTest, TheRoundedDecorationIsRounderInARegularWidthAndFollowsTheWindow) {
    driver->applyProfile(DeviceProfile::tablet());
    auto decoration = std::make_shared<zova::RoundedRectDecorationView>(Rect{0, 0, 300, 100});
    window->addSubview(decoration);
    driver->runUntilIdle();
    EXPECT_DOUBLE_EQ(decoration->layer()->cornerRadius(), 15);
    EXPECT_EQ(decoration->backgroundColor(), Color::named("Cell Content Background"));

    // The device is still a tablet here. At 320 points wide its window counts as compact, so a
    // check of the device kind alone would wrongly keep 15.
    driver->resizeWindow({320, 1024});
    driver->runUntilIdle();
    EXPECT_DOUBLE_EQ(decoration->layer()->cornerRadius(), 12) << "a compact split";
    driver->resizeWindow({768, 1024});
    driver->runUntilIdle();
    EXPECT_DOUBLE_EQ(decoration->layer()->cornerRadius(), 15);

    // A view created after the change of device must start with the right radius, without having
    // seen a window resize.
    driver->applyProfile(DeviceProfile::phone());
    auto onPhone = std::make_shared<zova::RoundedRectDecorationView>(Rect{0, 0, 300, 100});
    window->addSubview(onPhone);
    driver->runUntilIdle();
    EXPECT_DOUBLE_EQ(onPhone->layer()->cornerRadius(), 12);
}

// The gradient is a sublayer that the decoration has to keep up to date itself: its frame follows
// the bounds at layout, and its colours are written again when the appearance changes.
TEST_F(KitContainersTest, TheGradientFillsTheDecorationAndTakesTheAppearancesColours) {
    auto decoration = std::make_shared<zova::GradientBackgroundDecorationView>(Rect{0, 0, 200, 80});
    auto cover = std::make_shared<View>(Rect{0, 0, 20, 20});
    // The child is added first, so the check below shows that the gradient lies under existing
    // content and does not cover it.
    decoration->addSubview(cover);
    window->addSubview(decoration);
    driver->runUntilIdle();
    const auto& gradient = decoration->gradientLayer();
    ASSERT_FALSE(decoration->layer()->sublayers().empty());
    EXPECT_EQ(decoration->layer()->sublayers().front(), gradient) << "below everything else";
    auto one = *Color::named("viewGradientColorOne"), two = *Color::named("viewGradientColorTwo");
    // If both appearances gave the same colour, the dark check further down would prove nothing,
    // so the test first insists on dynamic colours.
    ASSERT_TRUE(one.isDynamic() && two.isDynamic());
    // The layer is expected to hold colours already resolved for one appearance, which is why a
    // switch to dark has to replace them.
    EXPECT_EQ(gradient->colors, (std::vector<Color>{one.resolved(UserInterfaceStyle::Light), two.resolved(UserInterfaceStyle::Light)}));

    driver->setAppearance(UserInterfaceStyle::Dark);
    driver->runUntilIdle();
    EXPECT_EQ(gradient->colors, (std::vector<Color>{one.resolved(UserInterfaceStyle::Dark), two.resolved(UserInterfaceStyle::Dark)}));

    decoration->setFrame({0, 0, 320, 140});
    // Setting the frame only marks the view for layout; the gradient's frame is compared after
    // that pass has run.
    window->layoutIfNeeded();
    EXPECT_EQ(gradient->frame(), (Rect{0, 0, 320, 140}));
    auto picture = snapshot(*decoration, 1);
    // The samples lie at mid-width, clear of the child in the corner. Row 1 of 140 is about 1
    // percent down, so it should be within 6 levels of the first colour.
    auto top = pixelAt(*picture, 160, 1), bottom = pixelAt(*picture, 160, 138);
    auto darkOne = one.resolved(UserInterfaceStyle::Dark);
    EXPECT_NEAR(top.r, darkOne.r * 255, 6);
    EXPECT_NEAR(top.b, darkOne.b * 255, 6);
    EXPECT_NE(top.b, bottom.b) << "a gradient, not a fill";
}

TEST_F(KitContainersTest, TheOtherDecorationsTakeTheirColoursAndCorners) {
    // These two views are not in a window, so the colours and corners have to be set during
    // construction.
    zova::SectionBackgroundDecorationView card(Rect{0, 0, 100, 50});
    EXPECT_EQ(card.backgroundColor(), SystemColor::secondarySystemGroupedBackground());
    EXPECT_EQ(card.layer()->shadowColor(), Color::lightGray().withAlphaComponent(0.2));
    EXPECT_DOUBLE_EQ(card.layer()->cornerRadius(), 12);
    zova::SectionSecondaryBackgroundColorDecorationView secondary(Rect{0, 0, 100, 50});
    EXPECT_EQ(secondary.backgroundColor(), Color::named("For You Secondary Background"));
}

// A misspelt name must not stop the screen from being drawn: the caller gets clear, and the log
// names the missing colour.
TEST_F(KitContainersTest, AMissingNamedColourIsClearWithOneLogLine) {
    LogCapture log;
    EXPECT_EQ(zova::NUVColorAdditions::namedColor("No Such Colour"), Color::clear());
    EXPECT_EQ(log.countContaining("No Such Colour", "ui"), 1u);
    EXPECT_EQ(zova::NUVColorAdditions::namedColor("Cell Content Background"), *Color::named("Cell Content Background"));
    // The count is still one after the second lookup, so a name that is found logs nothing.
    EXPECT_EQ(log.entries().size(), 1u);
}

// The layout knows a decoration by its kind string alone. Registration ties that string to a
// class, and the casts succeed only if the layout then creates that very class.
TEST_F(KitContainersTest, ALayoutMadeDecorationComesFromItsClass) {
    auto layout = std::make_shared<FlowLayout>();
    layout->registerDecorationView<zova::GradientBackgroundDecorationView>("gradient-background-element-kind");
    layout->registerDecorationView<zova::RoundedRectDecorationView>("rounded-rect-element-kind");
    EXPECT_TRUE(std::dynamic_pointer_cast<zova::GradientBackgroundDecorationView>(
        layout->makeDecorationView("gradient-background-element-kind")));
    EXPECT_TRUE(std::dynamic_pointer_cast<zova::RoundedRectDecorationView>(layout->makeDecorationView("rounded-rect-element-kind")));
}

TEST_F(KitContainersTest, AThumbnailShowsItsTickBookmarkAndDimmingByItsFlags) {
    auto thumbnail = ResourceImageView::make({0, 0, 120, 120});
    window->addSubview(thumbnail);
    ASSERT_TRUE(thumbnail->contentView());
    auto image = thumbnail->resourceImageView();
    auto tick = thumbnail->completionImageView();
    auto bookmark = thumbnail->bookmarkedImageView();
    ASSERT_TRUE(image && tick && bookmark);
    auto overlay = thumbnail->viewedOverlayView();
    EXPECT_TRUE(tick->isHidden());
    EXPECT_TRUE(bookmark->isHidden());
    EXPECT_TRUE(overlay->isHidden());
    // The overlay is a child of the picture, not of the thumbnail, so it is clipped to the same
    // rounded corners and leaves the badges undimmed.
    EXPECT_EQ(overlay->superview(), image);
    EXPECT_DOUBLE_EQ(image->layer()->cornerRadius(), 6);
    EXPECT_TRUE(image->clipsToBounds());
    for (const auto& view : {image, tick, bookmark}) {
        EXPECT_EQ(view->layer()->minificationFilter(), "trilinear");
        EXPECT_TRUE(view->layer()->shouldRasterize());
        // A rasterised layer is drawn from a cached bitmap, so a scale below the screen's would
        // make pictures and badges look blurred.
        EXPECT_DOUBLE_EQ(view->layer()->rasterizationScale(), app->screenScale());
    }

    struct Case {
        const char* name;
        bool completed, saved, viewed;
    };
    // One thumbnail goes through all the cases, as a reused cell would. The single-flag cases show
    // that no flag affects another, and the last shows that each can be switched off again.
    for (const auto& c : std::vector<Case>{{"completed", true, false, false},
                                           {"saved", false, true, false},
                                           {"viewed", false, false, true},
                                           {"all", true, true, true},
                                           {"none again", false, false, false}}) {
        SCOPED_TRACE(c.name);
        thumbnail->setCompleted(c.completed);
        thumbnail->setIsSaved(c.saved);
        thumbnail->setDarkOverlayIsVisible(c.viewed);
        EXPECT_EQ(tick->isHidden(), !c.completed);
        EXPECT_EQ(bookmark->isHidden(), !c.saved);
        EXPECT_EQ(overlay->isHidden(), !c.viewed);
    }

    // A white thumbnail dimmed by black at 60 percent reads 40 percent white where nothing else is.
    thumbnail->setImage(solidImage(Color::white()));
    // The thumbnail's own image is the one in its inner picture view, so both have to be the same
    // object.
    EXPECT_EQ(image->image(), thumbnail->image());
    thumbnail->setDarkOverlayIsVisible(true);
    window->layoutIfNeeded();
    EXPECT_EQ(overlay->frame(), image->bounds()) << "the overlay covers the thumbnail";
    auto picture = snapshot(*thumbnail, 1);
    // The sample lies away from the badges. White under black at 60 percent gives 0.4 × 255 = 102.
    auto dimmed = pixelAt(*picture, 30, 60);
    EXPECT_NEAR(dimmed.r, 102, 3);
    EXPECT_NEAR(dimmed.g, 102, 3);
    thumbnail->setDarkOverlayIsVisible(false);
    EXPECT_NEAR(pixelAt(*snapshot(*thumbnail, 1), 30, 60).r, 255, 1);
}

// A border colour on a layer is a resolved value, so the thumbnail has to set it again when the
// appearance changes, or a light border would remain in dark mode.
TEST_F(KitContainersTest, TheThumbnailBorderTakesTheAppearancesColour) {
    auto thumbnail = ResourceImageView::make({0, 0, 120, 120});
    window->addSubview(thumbnail);
    driver->runUntilIdle();
    auto border = *Color::named("imageBorder");
    ASSERT_TRUE(border.isDynamic());
    auto layer = thumbnail->resourceImageView()->layer();
    EXPECT_EQ(layer->borderColor(), border.resolved(UserInterfaceStyle::Light));
    driver->setAppearance(UserInterfaceStyle::Dark);
    driver->runUntilIdle();
    EXPECT_EQ(layer->borderColor(), border.resolved(UserInterfaceStyle::Dark));
}

// Here the thumbnail is created by the layout builder and not by ResourceImageView::make(), so
// nobody calls a set-up step on it. It has to load its content and hide its badges by itself while
// the layout is loaded.
TEST_F(KitContainersTest, AThumbnailFromALayoutFileSetsItselfUpWhenItWakes) {
    LayoutResource::registerLayout("ThumbnailCell", [](LayoutBuilder& build) {
        auto root = build.makeTopLevel<View>();
        auto thumbnail = build.make<ResourceImageView>(Rect{0, 0, 80, 80});
        root->addSubview(thumbnail);
    });
    auto objects = LayoutResource::load("ThumbnailCell", nullptr);
    // Only the root is a top-level object; the thumbnail is reached through the root's subviews.
    ASSERT_EQ(objects.size(), 1u);
    auto root = std::dynamic_pointer_cast<View>(objects[0]);
    ASSERT_TRUE(root && !root->subviews().empty());
    auto thumbnail = std::dynamic_pointer_cast<ResourceImageView>(root->subviews()[0]);
    ASSERT_TRUE(thumbnail);
    ASSERT_TRUE(thumbnail->contentView());
    EXPECT_EQ(thumbnail->contentView()->superview(), thumbnail);
    ASSERT_TRUE(thumbnail->completionImageView());
    EXPECT_TRUE(thumbnail->completionImageView()->isHidden());
    // The flag has to work at once, which needs the badge view to be connected by the time loading
    // returns.
    thumbnail->setCompleted(true);
    EXPECT_FALSE(thumbnail->completionImageView()->isHidden());
}

// The stack has a fixed width and no height constraint, so the buttons' intrinsic heights decide
// how tall the rows are. That works only if a button measures its title at the width it really
// gets.
TEST_F(KitContainersTest, AWrappingButtonGrowsInHeightInAStack) {
    auto stack = std::make_shared<StackView>();
    stack->setAxis(LayoutAxis::Vertical);
    // Otherwise constraints made from the stack's empty frame would compete with the ones
    // activated below.
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    window->addSubview(stack);
    LayoutConstraint::activate({stack->topAnchor().constraintEqualTo(window->topAnchor(), 100),
                                stack->leadingAnchor().constraintEqualTo(window->leadingAnchor(), 20),
                                stack->widthAnchor().constraintEqualToConstant(200)});
    auto shortButton = zova::MultiLineButton::make();
    shortButton->setTitle(std::string("Go"));
    auto longButton = zova::MultiLineButton::make();
    longButton->setTitle(std::string("Ask a colleague to walk you through the returns desk before your first weekend shift"));
    stack->addArrangedSubview(shortButton);
    stack->addArrangedSubview(longButton);
    driver->runUntilIdle();
    window->layoutIfNeeded();

    auto label = longButton->titleLabel();
    EXPECT_EQ(label->numberOfLines(), 0);
    EXPECT_EQ(label->lineBreakMode(), LineBreakMode::WordWrap);
    EXPECT_DOUBLE_EQ(longButton->frame().width(), 200);
    // The short title takes one line, so more than 2.5 times its height means at least three lines
    // for the long one.
    EXPECT_GT(longButton->frame().height(), 2.5 * shortButton->frame().height()) << "several lines, not one truncated";
    // A label with many lines needs to know its width to work out its height. If this fell behind
    // the real width, the button would ask for the height of a different line count.
    EXPECT_DOUBLE_EQ(label->preferredMaxLayoutWidth(), label->frame().width());
    EXPECT_EQ(label->frame(), longButton->bounds()) << "the title is pinned to the button";
    EXPECT_DOUBLE_EQ(longButton->intrinsicContentSize().height, label->intrinsicContentSize().height);

    // Built directly and without a title, the button has no label to measure, and its size must
    // come out as zero instead of reading through a null label.
    zova::MultiLineButton untitled;
    EXPECT_EQ(untitled.intrinsicContentSize(), (Size{0, 0})) << "no title label yet";
}

// The colours are compared in order, since that is the order offered to the user; the active
// colour is the first of them.
TEST_F(KitContainersTest, TheColourPickerStartsClosedOnWhiteWithEightColours) {
    zova::ExpandableColorPickerCollectionView picker({0, 0, 300, 100}, std::make_shared<FlowLayout>());
    EXPECT_FALSE(picker.isExpanded);
    EXPECT_EQ(picker.colors, (std::vector<Color>{Color::white(), Color::red(), Color::orange(), Color::yellow(),
                                                 Color::green(), Color::blue(), Color::purple(), Color::black()}));
    EXPECT_EQ(picker.activeColor, Color::white());
    EXPECT_DOUBLE_EQ(picker.cellsDiameter, 45);
}

}  // namespace kitcontainerstest

namespace kitcontainerstest {

// The same screen is built once for each device, so the radius in its description has to change
// with the profile. The description is plain text, and the checks look for fragments of it.
TEST_F(KitContainersTest, TheCatalogueShowsTheThumbnailStatesAndTheCornersOfTheDevice) {
    zova::registerKitScreens(ScreenCatalogue::shared());
    struct Case {
        const char* name;
        DeviceProfile profile;
        const char* radius;
    };
    for (const auto& c : std::vector<Case>{{"phone", DeviceProfile::phone(), "radius=12"},
                                           {"tablet", DeviceProfile::tablet(), "radius=15"}}) {
        SCOPED_TRACE(c.name);
        // The profile is applied before the build, so the screen's views are created under the
        // width class being checked.
        driver->applyProfile(c.profile);
        ASSERT_TRUE(ScreenCatalogue::shared().build("kit.containers", *window));
        driver->runUntilIdle();
        std::string text = describe(*window);
        EXPECT_NE(text.find("RoundedRectDecorationView " + std::string(c.radius)), std::string::npos) << text;
        // The line break in the first fragment matters: without it, the plain state would also
        // match the completed, saved and viewed lines.
        for (auto state : {"ResourceImageView image\n", "ResourceImageView image completed", "ResourceImageView image saved",
                           "ResourceImageView image viewed"}) {
            EXPECT_NE(text.find(state), std::string::npos) << state;
        }
    }
    ASSERT_TRUE(ScreenCatalogue::shared().build("kit.labels", *window));
    driver->runUntilIdle();
    auto round = std::dynamic_pointer_cast<zova::NUVRoundedTextLabel>(driver->findByClass("NUVRoundedTextLabel"));
    ASSERT_TRUE(round);
    // The label becomes round through layout, so its frame is compared after the driver has gone
    // idle; equal sides are what make full corner rounding a circle.
    EXPECT_EQ(round->frame().width(), round->frame().height()) << "the round label has reshaped";
}

}  // namespace kitcontainerstest
