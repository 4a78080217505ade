/*
 * Runs the layout and view helpers inside a hosted window and compares the results with worked
 * numbers. Declarative content is shown through the host and found again by its accessibility
 * label, while plain views are added to the window and inspected directly. Layout is forced or the
 * driver run until idle before frames that depend on it are read, and time moves on through
 * advance() before animated values are read from the presentation layer. Device profile and text
 * size are set on the driver, so cases that depend on them set them before building their content.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "../../Platform/ui/LogLines.hpp"
#include "../../Platform/ui/declarative/DeclarativeHost.hpp"
#include "Platform/ui/animation/AnimationGroup.hpp"
#include "Platform/ui/animation/BasicAnimation.hpp"
#include "Platform/ui/animation/LayerAnimationSet.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/SegmentPicker.hpp"
#include "Platform/ui/controls/VisualEffectView.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/ShapeLayer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"
#include "Platform/ui/text/TextLayout.hpp"
#include "Zova/kit/AXHStack.hpp"
#include "Zova/kit/ConstraintHelpers.hpp"
#include "Zova/kit/NavigationHelpers.hpp"
#include "Zova/kit/ReadableContentGuidePadding.hpp"
#include "Zova/kit/ScrollViewHelpers.hpp"
#include "Zova/kit/SegmentedControlHelpers.hpp"
#include "Zova/kit/ViewHelpers.hpp"

namespace kitlayouthelperstest {

using namespace platform;
using namespace platform::declarative;
using zova::AXHStack;
using zova::ReadableContentGuidePadding;
using zova::ViewHelpers;

// A missing value becomes NaN, which equals nothing and is near nothing, so the comparison fails
// instead of reading an empty optional. A value that holds something other than a double throws
// from std::get.
double number(const std::optional<AnimationValue>& value) { return value ? std::get<double>(*value) : std::nan(""); }

class KitLayoutHelpersTest : public declarative_test::DeclarativeHost {
protected:
    // The window holds the view as well, so a test can go on using the returned pointer while the
    // view takes part in window layout.
    std::shared_ptr<View> addView(Rect frame) {
        auto view = std::make_shared<View>(frame);
        window->addSubview(view);
        return view;
    }
    // Converting to a null view gives window coordinates, which lets frames from different depths
    // of the tree be compared. An unknown label yields a rectangle of -1s instead of a null
    // dereference, so the test fails on its expectations.
    Rect windowFrame(const std::string& label) {
        auto view = driver->findByLabel(label);
        return view ? view->convertRect(view->bounds(), nullptr) : Rect{-1, -1, -1, -1};
    }
};

// The width is 692 plus a number of tenths of (screen - 692), cut to a whole number. The sizes up
// to Medium and Unspecified take no tenths, Large takes two, and the largest accessibility size
// takes all ten and so reaches the screen width. At 600 the spare width is -92, so seven tenths
// give 692 - 64.4, which is cut to 627.
TEST_F(KitLayoutHelpersTest, TheReadableWidthGrowsWithTheTextSizeInTenthsOfTheSpareWidth) {
    struct Case {
        double screen;
        ContentSizeCategory category;
        double width;
    };
    const std::vector<Case> cases = {
        {1024, ContentSizeCategory::Large, 758},            // 692 + 2 x 33.2, truncated
        {1024, ContentSizeCategory::ExtraSmall, 692},
        {1024, ContentSizeCategory::Medium, 692},
        {1024, ContentSizeCategory::ExtraExtraExtraLarge, 858},
        {1024, ContentSizeCategory::AccessibilityExtraExtraExtraLarge, 1024},
        {744, ContentSizeCategory::AccessibilityMedium, 723},  // 692 + 6 x 5.2
        {1024, ContentSizeCategory::Unspecified, 692},
        {600, ContentSizeCategory::AccessibilityLarge, 627},  // narrower than the base: below it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen) + " " + std::string(contentSizeCategoryName(c.category)));
        EXPECT_EQ(ReadableContentGuidePadding::readableWidth(c.screen, c.category), c.width);
    }
}

TEST_F(KitLayoutHelpersTest, ReadablePaddingPadsOnAPhoneAndCentresAReadableColumnOnATablet) {
    // The fill takes the space it is offered, so its measured frame shows what the modifier leaves
    // for the content.
    auto content = [] { return Fill(Color::gray()).accessibilityLabel("content"); };
    show(content().modifier(ReadableContentGuidePadding(390)));
    // The padding is counted from the safe area and not from the window's edge, so the 16 points
    // come on top of the safe area insets.
    Rect safe = window->bounds().insetBy(window->safeAreaInsets());
    Rect phone = windowFrame("content");
    EXPECT_DOUBLE_EQ(phone.minX(), safe.minX() + 16);
    EXPECT_DOUBLE_EQ(phone.width(), safe.width() - 32);
    EXPECT_DOUBLE_EQ(phone.minY(), safe.minY() + 16);

    // The log has to exist before the first tablet layout, since the count at the end looks for a
    // line written while the cases are shown.
    zovatest::UiLogLines log;
    driver->applyProfile(DeviceProfile::tablet());
    driver->runUntilIdle();
    struct Case {
        const char* name;
        double screenWidth;
        ContentSizeCategory category;
        double width;
    };
    // The spacers are more flexible than the frame, so it keeps its minimum where it can.
    const std::vector<Case> cases = {
        {"full width at the large size", 768, ContentSizeCategory::Large, 692},
        {"full width at the largest size", 768, ContentSizeCategory::AccessibilityExtraExtraExtraLarge, 692},
        {"a narrow split: the readable width wins over the minimum", 600, ContentSizeCategory::Large, 673},
        {"a narrow split at the largest size", 600, ContentSizeCategory::AccessibilityExtraExtraExtraLarge, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The text size is set before show(), so the content is built and laid out under the
        // category of its own case.
        driver->setContentSizeCategory(c.category);
        // At 768 and Large the readable width is 692 + 2 x 7.6, cut to 707, yet the column stays
        // at its minimum of 692. At 600 the readable width is 692 - 2 x 9.2, cut to 673; that
        // maximum lies below the minimum and wins.
        show(content().modifier(ReadableContentGuidePadding(c.screenWidth)));
        Rect tablet = windowFrame("content");
        EXPECT_DOUBLE_EQ(tablet.width(), c.width);
        EXPECT_NEAR(tablet.midX(), window->bounds().midX(), 0.5);
        EXPECT_DOUBLE_EQ(tablet.height(), window->bounds().insetBy(window->safeAreaInsets()).height()) << "no padding";
    }
    auto said = [&](const std::string& fragment) {
        return std::count_if(log.lines.begin(), log.lines.end(), [&](auto& line) { return line.find(fragment) != std::string::npos; });
    };
    // Only the 600 case at the Large size produces a maximum of 673, so a single line means that
    // repeated layout passes don't report it again.
    EXPECT_EQ(said("maximum 673"), 1) << "the contradiction is reported once";
}

// The cases sit on both sides of the switch: the largest ordinary size is still a row and the
// first accessibility size is a column. Going back to Small shows that the row returns.
TEST_F(KitLayoutHelpersTest, AXHStackTurnsIntoAColumnAtTheAccessibilitySizes) {
    auto stack = [] {
        return AXHStack({Fill(Color::gray()).frame(40, 20).accessibilityLabel("a"),
                         Fill(Color::gray()).frame(40, 20).accessibilityLabel("b")},
                        10);
    };
    struct Case {
        ContentSizeCategory category;
        bool vertical;
    };
    for (const auto& c : std::vector<Case>{{ContentSizeCategory::ExtraExtraExtraLarge, false},
                                           {ContentSizeCategory::AccessibilityMedium, true},
                                           {ContentSizeCategory::Small, false}}) {
        SCOPED_TRACE(std::string(contentSizeCategoryName(c.category)));
        driver->setContentSizeCategory(c.category);
        show(stack());
        // Both boxes are 40 x 20, so the shared edge matches whatever the cross-axis alignment is.
        // The gap of 10 between facing edges is the spacing passed to the stack, and it is kept in
        // both directions.
        Rect a = windowFrame("a"), b = windowFrame("b");
        if (c.vertical) {
            EXPECT_DOUBLE_EQ(b.minY() - a.maxY(), 10);
            EXPECT_DOUBLE_EQ(a.minX(), b.minX());
        } else {
            EXPECT_DOUBLE_EQ(b.minX() - a.maxX(), 10);
            EXPECT_DOUBLE_EQ(a.minY(), b.minY());
        }
    }
}

// The two helpers differ in more than order. pinToSuperview needs an existing superview and leaves
// autoresizing translation on, while addSubviewPinned inserts the child itself and switches
// translation off.
TEST_F(KitLayoutHelpersTest, PinningMakesTheFourEdgeConstraintsInTheirOrder) {
    auto container = addView({10, 20, 200, 100});
    auto loose = std::make_shared<View>(Rect{0, 0, 5, 5});
    EXPECT_TRUE(ViewHelpers::pinToSuperview(loose).empty()) << "nothing without a superview";

    container->addSubview(loose);
    auto pinned = ViewHelpers::pinToSuperview(loose);
    ASSERT_EQ(pinned.size(), 4u);
    const std::vector<LayoutAttribute> order{LayoutAttribute::Top, LayoutAttribute::Bottom, LayoutAttribute::Leading,
                                             LayoutAttribute::Trailing};
    // Callers may pick a constraint out by its index, so the order is checked along with the
    // attributes. Each edge is tied to the same edge of the container.
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(pinned[i]->firstAttribute(), order[i]);
        EXPECT_EQ(pinned[i]->secondAttribute(), order[i]);
        EXPECT_EQ(pinned[i]->secondItem(), container);
        EXPECT_TRUE(pinned[i]->isActive());
    }
    EXPECT_TRUE(loose->translatesAutoresizingMaskIntoConstraints()) << "the caller switches translation off";
    // With translation still on, the 5 x 5 frame would turn into constraints of its own and clash
    // with the four pins in the layout pass below.
    loose->setTranslatesAutoresizingMaskIntoConstraints(false);

    auto child = std::make_shared<View>();
    auto added = ViewHelpers::addSubviewPinned(child, container);
    ASSERT_EQ(added.size(), 4u);
    const std::vector<LayoutAttribute> addedOrder{LayoutAttribute::Leading, LayoutAttribute::Trailing, LayoutAttribute::Top,
                                                  LayoutAttribute::Bottom};
    for (std::size_t i = 0; i < addedOrder.size(); ++i) {
        EXPECT_EQ(added[i]->firstAttribute(), addedOrder[i]);
        EXPECT_EQ(added[i]->multiplier(), 1);
        EXPECT_EQ(added[i]->constant(), 0);
    }
    EXPECT_FALSE(child->translatesAutoresizingMaskIntoConstraints());
    window->layoutIfNeeded();
    EXPECT_EQ(child->frame(), (Rect{0, 0, 200, 100}));
    // The container is still placed by its frame. Changing that frame and running layout again
    // shows that the child's size comes from the live constraints and was not copied once.
    container->setFrame({0, 0, 300, 50});
    window->layoutIfNeeded();
    EXPECT_EQ(child->frame(), (Rect{0, 0, 300, 50})) << "it follows the container";
}

TEST_F(KitLayoutHelpersTest, TheBlurBackgroundIsAddedOnceAndOnlyOnceLaidOut) {
    // A view of zero size gets no background at all, so the helper has to be called after the view
    // has its size.
    auto unlaid = addView({0, 0, 0, 0});
    ViewHelpers::addBlurBackground(unlaid);
    EXPECT_TRUE(unlaid->subviews().empty());

    auto round = addView({20, 20, 44, 44});
    round->setBackgroundColor(Color::red());
    auto icon = std::make_shared<View>(Rect{10, 10, 24, 24});
    round->addSubview(icon);
    ViewHelpers::addBlurBackground(round);
    // The second call must add nothing: one blur, one cover and the icon make three subviews.
    ViewHelpers::addBlurBackground(round);
    ASSERT_EQ(round->subviews().size(), 3u);
    auto blur = std::dynamic_pointer_cast<VisualEffectView>(round->subviews()[0]);
    ASSERT_TRUE(blur);
    EXPECT_EQ(blur->effect(), BlurStyle::Regular);
    EXPECT_FALSE(blur->isUserInteractionEnabled());
    // The order from back to front is blur, dark cover, content. Both added views have interaction
    // switched off so that they don't take touches meant for the view, and the view's own colour
    // is cleared because it would show behind the blur.
    auto cover = round->subviews()[1];
    EXPECT_EQ(cover->backgroundColor(), Color::black().withAlphaComponent(0.26));
    EXPECT_FALSE(cover->isUserInteractionEnabled());
    EXPECT_EQ(round->subviews()[2], icon) << "the content stays on top";
    EXPECT_EQ(round->backgroundColor(), Color::clear());
    // With no radius passed, half the side is used: 44 / 2 is 22, a circle. The call with 8
    // further down shows that a given radius replaces this.
    EXPECT_DOUBLE_EQ(round->layer()->cornerRadius(), 22);
    EXPECT_TRUE(round->layer()->masksToBounds());

    round->setFrame({20, 20, 60, 60});
    window->layoutIfNeeded();
    EXPECT_EQ(blur->frame(), (Rect{0, 0, 60, 60})) << "pinned, so it follows the view";
    EXPECT_EQ(cover->frame(), (Rect{0, 0, 60, 60}));

    auto square = addView({0, 100, 80, 40});
    ViewHelpers::addBlurBackground(square, 8);
    EXPECT_DOUBLE_EQ(square->layer()->cornerRadius(), 8);
}

// Two groups run one after the other on the same layer: 0.2 seconds of twisting and growing, then
// 0.5 seconds of settling. The second starts at the angle and scale where the first ends, so there
// is no jump at the handover.
TEST_F(KitLayoutHelpersTest, TheRotationTwistsThenSettlesAndHoldsItsEnd) {
    auto view = addView({50, 50, 40, 40});
    // Read before the animations are added, because the begin times are absolute and are compared
    // as offsets from this moment.
    double start = Animation::currentMediaTime();
    ViewHelpers::addRotationAnimation(view);
    // Held by reference, so the later keys() call looks at the layer's current animations and not
    // at an old copy.
    auto& animations = view->layer()->animations();
    EXPECT_EQ(animations.keys(), (std::vector<std::string>{"CounterClockwiseAnimation", "ClockwiseAnimation"}));
    struct Expected {
        const char* key;
        double begin, duration, fromAngle, toAngle, fromScale, toScale;
    };
    const double fifth = std::numbers::pi / 5;
    for (const auto& e : {Expected{"CounterClockwiseAnimation", 0, 0.2, fifth, -fifth, 0.3, 1.3},
                          Expected{"ClockwiseAnimation", 0.2, 0.5, -fifth, 0, 1.3, 1}}) {
        SCOPED_TRACE(e.key);
        auto group = std::dynamic_pointer_cast<AnimationGroup>(animations.animationForKey(e.key));
        ASSERT_TRUE(group);
        EXPECT_NEAR(group->beginTime - start, e.begin, 1e-6);
        EXPECT_DOUBLE_EQ(group->duration, e.duration);
        // Filling forwards and not being removed belong together: the end values stay visible only
        // while the finished animation is still attached to the layer.
        EXPECT_TRUE(group->fillForwards);
        EXPECT_FALSE(group->removedOnCompletion);
        ASSERT_EQ(group->animations.size(), 2u);
        auto rotation = std::dynamic_pointer_cast<BasicAnimation>(group->animations[0]);
        auto scale = std::dynamic_pointer_cast<BasicAnimation>(group->animations[1]);
        ASSERT_TRUE(rotation && scale);
        EXPECT_EQ(rotation->keyPath, "transform.rotation");
        EXPECT_EQ(scale->keyPath, "transform.scale");
        EXPECT_DOUBLE_EQ(number(rotation->fromValue), e.fromAngle);
        EXPECT_DOUBLE_EQ(number(rotation->toValue), e.toAngle);
        EXPECT_DOUBLE_EQ(number(scale->fromValue), e.fromScale);
        EXPECT_DOUBLE_EQ(number(scale->toValue), e.toScale);
    }

    // Half of the first 0.2 seconds: 0.3 + (1.3 - 0.3) / 2 is 0.8. The second group has not begun
    // yet and must not affect the value.
    advance(0.1);
    EXPECT_NEAR(number(view->layer()->presentation()->valueForKeyPath("transform.scale")), 0.8, 1e-6) << "halfway up";
    // Now 1.1 seconds in, well past the end at 0.7, so the presentation layer shows the held end
    // values: scale 1 and angle 0.
    advance(1.0);
    EXPECT_EQ(animations.keys().size(), 2u) << "kept once done";
    EXPECT_NEAR(number(view->layer()->presentation()->valueForKeyPath("transform.scale")), 1, 1e-6);
    EXPECT_NEAR(number(view->layer()->presentation()->valueForKeyPath("transform.rotation")), 0, 1e-6);
}

TEST_F(KitLayoutHelpersTest, RoundedCornersMaskTheBoundsFromTheOriginEvenOdd) {
    auto scroll = std::make_shared<ScrollView>(Rect{0, 0, 120, 80});
    window->addSubview(scroll);
    scroll->setContentSize({120, 400});
    // Scrolling moves the origin of the bounds to (0, 30) while their size stays 120 x 80. A path
    // starting at (0, 0) therefore shows that only the size was taken.
    scroll->setContentOffset({0, 30});
    ViewHelpers::roundCorners(scroll);
    auto mask = std::dynamic_pointer_cast<ShapeLayer>(scroll->layer()->mask());
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->fillRule, ShapeLayer::FillRule::EvenOdd);
    ASSERT_TRUE(mask->path);
    EXPECT_EQ(*mask->path, Path::roundedRect({0, 0, 120, 80}, Path::AllCorners, {12, 0}))
        << "the scrolled bounds' origin is not used";
}

TEST_F(KitLayoutHelpersTest, AHighlightedCellShrinksOverAFifthOfASecondAndComesBack) {
    auto cell = std::make_shared<GridCell>();
    cell->setFrame({20, 100, 200, 120});
    window->addSubview(cell);
    auto thumbnail = std::make_shared<View>(Rect{10, 10, 60, 60});
    cell->contentView()->addSubview(thumbnail);
    // Reads the presentation layer, which follows the running animation. The view's own transform
    // already holds the end value as soon as the animation is started, so it can't show progress.
    auto scaleOf = [](const View& view) { return number(view.layer()->presentation()->valueForKeyPath("transform.scale")); };

    cell->setHighlighted(true);
    // The direction comes from the cell's highlighted state, so that state has to be set before
    // the call.
    ViewHelpers::animateHighlightScale(cell);
    EXPECT_EQ(cell->transform(), AffineTransform::makeScale(0.975, 0.975));
    advance(0.1);
    // Halfway through 0.2 seconds the scale is about 0.9875. The tolerance of 0.004 is narrow
    // enough to tell this from both the start at 1 and the end at 0.975.
    EXPECT_NEAR(scaleOf(*cell), 1 - 0.025 / 2, 0.004) << "on its way";
    advance(0.15);
    EXPECT_NEAR(scaleOf(*cell), 0.975, 1e-6);

    cell->setHighlighted(false);
    ViewHelpers::animateHighlightScale(cell);
    advance(0.25);
    EXPECT_NEAR(scaleOf(*cell), 1, 1e-6);
    EXPECT_EQ(cell->transform(), AffineTransform::identity());

    cell->setHighlighted(true);
    // The cell still supplies the highlighted state, but the transform goes to the thumbnail, and
    // the cell keeps its identity transform.
    ViewHelpers::animateHighlightScale(cell, thumbnail);
    advance(0.25);
    EXPECT_EQ(thumbnail->transform(), AffineTransform::makeScale(0.975, 0.975)) << "a target shrinks instead";
    EXPECT_EQ(cell->transform(), AffineTransform::identity());
}

// Two nested scroll views show that the search walks upwards and stops at the nearest match. It
// begins with the view itself, and both a missing match and a null start give null.
TEST_F(KitLayoutHelpersTest, FirstSuperviewFindsTheViewOrTheNearestEnclosingOneOfTheKind) {
    auto outer = std::make_shared<ScrollView>(Rect{0, 0, 300, 300});
    auto inner = std::make_shared<ScrollView>(Rect{0, 0, 200, 200});
    auto middle = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto label = std::make_shared<Label>();
    window->addSubview(outer);
    outer->addSubview(inner);
    inner->addSubview(middle);
    middle->addSubview(label);
    EXPECT_EQ(ViewHelpers::firstSuperview<ScrollView>(label), inner);
    EXPECT_EQ(ViewHelpers::firstSuperview<ScrollView>(outer), outer) << "the view itself first";
    EXPECT_EQ(ViewHelpers::firstSuperview<Label>(label), label);
    EXPECT_EQ(ViewHelpers::firstSuperview<NavigationBar>(label), nullptr);
    EXPECT_EQ(ViewHelpers::firstSuperview<ScrollView>(nullptr), nullptr);
}

// Switching the home look on remembers the bar's tint, and switching it off puts that tint back
// together with default appearances. Each case uses a new controller, and the device profile is
// applied first because the home tint differs between tablet and phone.
TEST_F(KitLayoutHelpersTest, TheHomeBarIsClearInTheHomeColourAndTheDefaultBarComesBack) {
    struct Case {
        const char* name;
        DeviceProfile profile;
        Color tint;
    };
    const std::vector<Case> cases = {
        {"tablet", DeviceProfile::tablet(), *Color::named("For You Background")},
        {"phone", DeviceProfile::phone(), SystemColor::systemGroupedBackground()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver->applyProfile(c.profile);
        auto navigation = NavigationController::withRoot(std::make_shared<ViewController>());
        window->setRootViewController(navigation);
        driver->runUntilIdle();
        auto bar = navigation->navigationBar();
        // Red is neither of the home tints, so finding it again later proves that it was
        // remembered and restored.
        bar->setTintColor(Color::red());

        zova::NavigationHelpers::setHomeNavigationBarAppearance(navigation, true);
        EXPECT_EQ(bar->standardAppearance().backgroundColor, Color::clear());
        EXPECT_FALSE(bar->scrollEdgeAppearance().has_value());
        EXPECT_EQ(bar->tintColor(), c.tint);
        zova::NavigationHelpers::setHomeNavigationBarAppearance(navigation, false);
        EXPECT_EQ(bar->tintColor(), Color::red());
        EXPECT_EQ(bar->standardAppearance(), NavigationBarAppearance());
        EXPECT_EQ(bar->scrollEdgeAppearance(), NavigationBarAppearance());
        bar->setTintColor(Color::blue());
        // A second switch off has nothing left to restore, so the blue set in between must
        // survive.
        zova::NavigationHelpers::setHomeNavigationBarAppearance(navigation, false);
        EXPECT_EQ(bar->tintColor(), Color::blue()) << "the remembered tint is forgotten once restored";
    }
}

// The first case scrolls; each of the others changes one condition, a large title or a second
// screen, and either alone leaves the offset at 600. The target of -99 lies 8 points beyond the 47
// of content inset and the 44 of bar height together.
TEST_F(KitLayoutHelpersTest, ScrollToTopGoesAboveTheFirstRowUnderAStandardBarOfAOneScreenStack) {
    struct Case {
        const char* name;
        bool largeTitle;
        bool secondScreen;
        double barHeight;
        double offset;
    };
    for (const auto& c : std::vector<Case>{{"standard bar", false, false, 44, -99},
                                           {"large title", true, false, 96, 600},
                                           {"two screens", false, true, 44, 600}}) {
        SCOPED_TRACE(c.name);
        auto navigation = NavigationController::withRoot(std::make_shared<ViewController>());
        navigation->navigationBar()->setPrefersLargeTitles(c.largeTitle);
        window->setRootViewController(navigation);
        driver->runUntilIdle();
        if (c.secondScreen) {
            navigation->pushViewController(std::make_shared<ViewController>(), false);
            driver->runUntilIdle();
        }
        // Outside any window: its adjusted inset is its own.
        auto list = std::make_shared<ScrollView>(Rect{0, 0, 390, 700});
        list->setContentSize({390, 3000});
        list->setContentInset({47, 0, 0, 0});
        list->setContentOffset({0, 600});
        // Checks the bar height before scrolling, so a bar laid out differently fails here and is
        // not mistaken for a wrong offset.
        ASSERT_DOUBLE_EQ(navigation->navigationBar()->frame().height(), c.barHeight);
        zova::ScrollViewHelpers::scrollToTop(list, navigation);
        // Gives an animated scroll time to finish before the offset is read.
        advance(1);
        EXPECT_DOUBLE_EQ(list->contentOffset().y, c.offset);
    }
    auto loose = std::make_shared<ScrollView>(Rect{0, 0, 100, 100});
    loose->setContentSize({100, 400});
    loose->setContentOffset({0, 20});
    // Without a navigation controller the call leaves the offset where it was.
    zova::ScrollViewHelpers::scrollToTop(loose, nullptr);
    EXPECT_DOUBLE_EQ(loose->contentOffset().y, 20);
}

// The width is the sum of the title widths plus 24, raised to the minimum and then lowered to the
// maximum. That order decides crossed limits: with a minimum of 500 and a maximum of 300 the
// result is 300.
TEST_F(KitLayoutHelpersTest, SegmentTitlesWidenTheControlWithinItsLimits) {
    // Two titles and the width each measures in the default attributes.
    const std::vector<std::string> titles{"Live", "Staged courses"};
    double measured = 0;
    // The width of 1e9 keeps each title on one line, so the natural width is measured and not a
    // wrapped one.
    for (const auto& title : titles) measured += boundingRect(AttributedString(title), {1e9, 32}).width();
    struct Case {
        const char* name;
        std::vector<std::string> titles;
        double minWidth, maxWidth, width;
    };
    const std::vector<Case> cases = {
        {"the titles and 24", titles, 0, 1000, measured + 24},
        {"at least the minimum", titles, 400, 1000, 400},
        {"at most the maximum", titles, 0, 60, 60},
        {"the maximum wins over a larger minimum", titles, 500, 300, 300},
        {"no segments: 24", {}, 0, 1000, 24},
        {"no segments, clamped up", {}, 100, 1000, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SegmentPicker control(c.titles);
        // The starting width of 10 matches no expected result, so the helper must have set it.
        // Origin and height have to stay as given here.
        control.setFrame({30, 40, 10, 32});
        zova::SegmentedControlHelpers::adjustWidthForSegmentTitlesWithMinWidth(control, c.minWidth, c.maxWidth);
        EXPECT_DOUBLE_EQ(control.frame().width(), c.width);
        EXPECT_EQ(control.frame().origin, (Point{30, 40}));
        EXPECT_DOUBLE_EQ(control.frame().height(), 32);
    }
}

// Covers a constraint on one item alone and one between two items. The copy starts inactive even
// when the original is active, so a caller who wants to swap them has to deactivate the original
// and activate the copy.
TEST_F(KitLayoutHelpersTest, AMultiplierCopyKeepsEverythingElseAndTheOriginalAlone) {
    auto container = addView({0, 0, 200, 200});
    auto badge = std::make_shared<View>();
    badge->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->addSubview(badge);
    // A constant width has no second item, and the copy must keep it empty. The constant stays 40
    // and is not scaled by the new multiplier of 2.
    auto fixed = badge->widthAnchor().constraintEqualToConstant(40);
    fixed->setActive(true);
    auto copy = zova::ConstraintHelpers::withMultiplier(*fixed, 2);
    EXPECT_FALSE(copy->hasSecondItem());
    EXPECT_EQ(copy->secondItem(), nullptr);
    EXPECT_EQ(copy->firstItem(), badge);
    EXPECT_DOUBLE_EQ(copy->constant(), 40);
    EXPECT_DOUBLE_EQ(copy->multiplier(), 2);
    EXPECT_FALSE(copy->isActive());
    EXPECT_TRUE(fixed->isActive());

    // Here the second item, its attribute, the relation and the constant of 4 must all carry over,
    // while the original keeps its multiplier of 0.5.
    auto half = badge->heightAnchor().constraintEqualTo(container->heightAnchor(), 0.5, 4);
    auto third = zova::ConstraintHelpers::withMultiplier(*half, 1.0 / 3);
    EXPECT_EQ(third->secondItem(), container);
    EXPECT_EQ(third->secondAttribute(), LayoutAttribute::Height);
    EXPECT_EQ(third->relation(), LayoutRelation::Equal);
    EXPECT_DOUBLE_EQ(third->constant(), 4);
    EXPECT_DOUBLE_EQ(half->multiplier(), 0.5);
}

}  // namespace kitlayouthelperstest
