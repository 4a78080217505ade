/*
 * Checks the kit's small views, its swipe recogniser and its navigation delegate against real
 * windows, layers and touch events. A common fixture registers the kit's layouts before each test
 * and resets them afterwards, and two derived fixtures add a scrolled list with a blur header and
 * a banner that takes simulated finger strokes. Time comes from two sources: the driver's clock,
 * which tests advance by hand for delays and animations, and the real run loop, which is needed
 * for the blur made on a background queue. Many checks compare pointers, because whether an object
 * was kept or rebuilt is the behaviour in question.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../../Platform/ui/UITestFixture.hpp"
#include "KitTestImages.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/TransitionContext.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Event.hpp"
#include "Platform/ui/core/GradientLayer.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/ShapeLayer.hpp"
#include "Platform/ui/core/Touch.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/kit/KitRegistration.hpp"
#include "Zova/kit/NUVBlurView.hpp"
#include "Zova/kit/NUVContentUnavailableView.hpp"
#include "Zova/kit/NUVFlagView.hpp"
#include "Zova/kit/NUVGradientLayerAdditions.hpp"
#include "Zova/kit/NUVLearnAssetDetailBounceAnimator.hpp"
#include "Zova/kit/NUVNavigationControllerDelegate.hpp"
#include "Zova/kit/NUVRoundedRectangleView.hpp"
#include "Zova/kit/NUVSwipeRecogizer.hpp"
#include "Zova/kit/NUVTranslucentView.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"

namespace kitsmallviewstest {

using namespace platform;
using kittest::solidImage;
using zova::NUVBlurView;

class KitSmallViewsTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        Bundle::setMainPath("");
        zova::registerKitLayouts();
    }
    void TearDown() override {
        // Pairs with the registration in SetUp and also covers layouts that tests add themselves,
        // such as PanelHost. It runs before the base fixture is taken down.
        LayoutResource::reset();
        UITest::TearDown();
    }
};

class BlurViewTest : public KitSmallViewsTest {
protected:
    void SetUp() override {
        KitSmallViewsTest::SetUp();
        list = add<ScrollView>(window, {0, 200, 390, 600});
        // Content of 4000 points in a 600-point list leaves 3400 points to scroll, so the offsets
        // used below are well within range.
        list->setContentSize({390, 4000});
        blur = NUVBlurView::make({0, 0, 390, 200}, list);
        window->addSubview(blur);
        // The gradient is a sibling of the blur view in the window, not part of it. The blur view
        // gets to know it through setOriginalImage and then drives its alpha.
        gradient = add<View>(window, {0, 150, 390, 50});
        driver->runUntilIdle();
    }
    // Waits (on the real clock) for the view's queue to hand over its blurred picture.
    bool waitForBlur(const std::shared_ptr<Image>& plain) {
        return RunLoop::main().runUntil([&] {
            auto shown = blur->blurImageView()->image();
            // Having a picture is not enough, because the plain one is shown first. The wait ends
            // when a different image object has replaced it, or gives up after 10 seconds and
            // returns false.
            return shown && shown != plain;
        }, 10);
    }

    std::shared_ptr<ScrollView> list;
    std::shared_ptr<NUVBlurView> blur;
    std::shared_ptr<View> gradient;
};

TEST_F(BlurViewTest, TheListsOffsetFadesTheBlurInAndTheGradientOut) {
    blur->setOriginalImage(solidImage(Color::red(), 80), gradient);
    // The expected values fit a linear fade over 250 points, held between 0 and 1: 125 / 250 =
    // 0.5, while 300 gives 1.2 and is cut to 1, and -20 is cut to 0. The gradient gets the
    // remainder. The order matters too, as the offsets return to 0 twice, so the parallax has to
    // be attached again after having been taken off.
    struct Case {
        double offset, blurAlpha, gradientAlpha;
        bool parallax;
    } cases[] = {
        {125, 0.5, 0.5, false}, {0, 0, 1, true}, {-20, 0, 1, true}, {300, 1, 0, false}, {0, 0, 1, true},
    };
    for (const auto& c : cases) {
        driver->scroll(list, {0, c.offset});
        EXPECT_DOUBLE_EQ(blur->blurImageView()->alpha(), c.blurAlpha) << c.offset;
        EXPECT_DOUBLE_EQ(gradient->alpha(), c.gradientAlpha) << c.offset;
        EXPECT_EQ(blur->isParallaxAttached(), c.parallax) << c.offset;
        auto line = describe(*blur);
        EXPECT_NE(line.find("blur=" + DescribeNode::number(c.blurAlpha)), std::string::npos) << line;
        EXPECT_EQ(line.find("parallax") != std::string::npos, c.parallax) << line;
    }
    // The last case leaves the list at offset 0 with the parallax attached, and the group is
    // inspected in that state.
    ASSERT_EQ(blur->parallaxGroup().size(), 2u);
    EXPECT_EQ(blur->parallaxGroup()[0].keyPath, "center.y");
    EXPECT_DOUBLE_EQ(blur->parallaxGroup()[0].minimum, -10);
    EXPECT_DOUBLE_EQ(blur->parallaxGroup()[1].maximum, 15);
}

TEST_F(BlurViewTest, TheBlurredCopyComesLazilyOnceAndAClearCancelsIt) {
    EXPECT_TRUE(blur->isObseverAdded());
    // The picture is larger than its 390 by 200 view: 40 points wider and 44 points taller,
    // starting at the same corner.
    EXPECT_EQ(blur->blurImageView()->frame(), (Rect{0, 0, 430, 244}));
    EXPECT_EQ(blur->blurImageView()->semanticContentAttribute(), SemanticContentAttribute::ForceLeftToRight);
    EXPECT_EQ(blur->blurImageView()->contentMode(), ContentMode::ScaleAspectFill);

    auto image = solidImage(Color::blue(), 80);
    blur->setOriginalImage(image, gradient);
    EXPECT_EQ(blur->image(), image);
    // The view remembers the image at once but shows nothing yet. The two advances, 0.39 s and
    // then 0.02 s more, bracket the delay: still empty at 0.39 s, filled by 0.41 s.
    EXPECT_FALSE(blur->blurImageView()->image());
    advance(0.39);
    EXPECT_FALSE(blur->blurImageView()->image()) << "the lazy load waits its delay";
    advance(0.02);
    // The plain picture stands in at once, the blurred one follows from the queue.
    EXPECT_EQ(blur->blurImageView()->image(), image);
    ASSERT_TRUE(waitForBlur(image));
    auto blurred = blur->blurImageView()->image();
    EXPECT_EQ(blurred->size(), image->size());
    // The pointer comparison below would catch a repeated load, since that would put back the
    // plain picture or a newly blurred one.
    blur->lazyLoadImage();
    driver->runUntilIdle();
    EXPECT_EQ(blur->blurImageView()->image(), blurred) << "a second load does nothing";

    // A clear while the blur is being made: nothing arrives afterwards.
    blur->setOriginalImage(solidImage(Color::green(), 80), gradient);
    // 0.41 s is just past the delay, so the clear meets a blur that has already been started and
    // not a load that is still waiting.
    advance(0.41);
    blur->clearOriginalImage();
    EXPECT_FALSE(blur->image());
    EXPECT_FALSE(blur->blurImageView()->image());
    (void)RunLoop::main().runUntil([] { return false; }, 0.3);
    // The real run loop has just had 0.3 s for a late result to arrive. Draining the remaining
    // main-thread work makes sure a result already delivered there would be visible in the check
    // below.
    driver->runUntilIdle();
    EXPECT_FALSE(blur->blurImageView()->image());
}

TEST_F(BlurViewTest, NoImageShowsTheBigPlaceholder) {
    auto placeholder = zova::NUVLearnPersistentService::learnAssetDetailBigPlaceholder();
    ASSERT_TRUE(placeholder);
    blur->setOriginalImage(nullptr, gradient);
    ASSERT_TRUE(blur->image());
    // Pixels and size are compared, not pointers, so the test holds whether the placeholder is
    // cached or made anew on each call.
    EXPECT_EQ(blur->image()->rgba(), placeholder->rgba());
    EXPECT_EQ(blur->image()->size(), placeholder->size());
}

TEST_F(BlurViewTest, AReleasedViewNoLongerFollowsTheList) {
    blur->setOriginalImage(solidImage(Color::red(), 80), gradient);
    std::weak_ptr<NUVBlurView> gone = blur;
    // The window and the fixture both hold the view, so both references have to go before it can
    // be released.
    blur->removeFromSuperview();
    blur.reset();
    advance(0.5);  // the delayed start finds no view
    EXPECT_TRUE(gone.expired());
    // A view still following the list would have faded the gradient at this offset, so an alpha of
    // 1 shows that the observation ended with the view.
    driver->scroll(list, {0, 250});
    EXPECT_DOUBLE_EQ(gradient->alpha(), 1);
}

TEST_F(KitSmallViewsTest, TheRoundedRectangleRebuildsItsLayersOnlyForANewFrame) {
    auto rounded = add<zova::NUVRoundedRectangleView>(window, {20, 40, 200, 100});
    // The radius has a width and a height, so the corners are elliptical: 12 points across and 8
    // points down.
    rounded->setCornerRadius({12, 8});
    rounded->setLineWidth(4);
    rounded->setStrokeColor(Color::red());
    driver->runUntilIdle();
    auto mask = rounded->maskLayer(), border = rounded->borderLayer();
    ASSERT_TRUE(mask && border);
    EXPECT_EQ(rounded->layer()->mask(), mask);
    EXPECT_TRUE(rounded->layer()->masksToBounds());
    ASSERT_TRUE(mask->path && border->path);
    // The paths are in the view's own coordinates, hence the zero origin although the frame starts
    // at 20, 40.
    EXPECT_EQ(mask->path->bounds(), (Rect{0, 0, 200, 100}));
    // A stroke is centred on its path, so half of a 4-point line would fall outside the mask and
    // be cut off. Moving the path in by 2 on each side gives 200 - 4 = 196 by 100 - 4 = 96 and
    // keeps the full line visible.
    EXPECT_EQ(border->path->bounds(), (Rect{2, 2, 196, 96})) << "inset by half the line width";
    EXPECT_EQ(border->strokeColor, Color::red());
    EXPECT_DOUBLE_EQ(border->lineWidth, 4);
    EXPECT_EQ(border->fillColor, Color::clear());

    // Forces a layout pass with the frame unchanged. Both layers must still be the same objects
    // afterwards.
    rounded->setNeedsLayout();
    rounded->layoutIfNeeded();
    EXPECT_EQ(rounded->maskLayer(), mask);
    EXPECT_EQ(rounded->borderLayer(), border);

    rounded->setFrame({20, 40, 240, 120});
    driver->runUntilIdle();
    EXPECT_NE(rounded->maskLayer(), mask);
    EXPECT_NE(rounded->borderLayer(), border);
    EXPECT_EQ(rounded->borderLayer()->path->bounds(), (Rect{2, 2, 236, 116}));
    EXPECT_EQ(rounded->lastLayoutFrame(), (Rect{20, 40, 240, 120}));
    int borders = 0;
    // The mask is attached through the layer's mask property and is not among the sublayers, so
    // the shape layers counted here are borders. Two would mean that the earlier border was left
    // beneath the new one.
    for (const auto& sub : rounded->layer()->sublayers()) borders += std::dynamic_pointer_cast<ShapeLayer>(sub) != nullptr;
    EXPECT_EQ(borders, 1) << "the old border goes";
}

TEST_F(KitSmallViewsTest, TheFlagTurnsAndTheCoverIsLightGrey) {
    // Both ways of constructing the flag, with and without a blur style, have to apply the same
    // turn of 45 degrees.
    for (const auto& flag : {std::make_shared<zova::NUVFlagView>(), std::make_shared<zova::NUVFlagView>(BlurStyle::Regular)})
        EXPECT_EQ(flag->transform(), AffineTransform::makeRotation(M_PI / 4));
    zova::NUVTranslucentView cover({0, 0, 50, 50});
    EXPECT_EQ(cover.backgroundColor(), Color::lightGray().withAlphaComponent(0.3));
    EXPECT_TRUE(cover.clipsToBounds());
    // The cover alpha goes into the background colour, so the value replaces the 0.3 from
    // construction and is not multiplied with it.
    cover.setCoverAlpha(0.75);
    EXPECT_EQ(cover.backgroundColor(), Color::lightGray().withAlphaComponent(0.75));

    auto gradient = zova::NUVGradientLayerAdditions::assetCardTitleGradientLayer();
    EXPECT_EQ(gradient->colors,
              (std::vector<Color>{Color::white().withAlphaComponent(0), Color::black().withAlphaComponent(0.65)}));
    // The layer is clear down to 55 percent of its height and darkens from there to 0.65 black at
    // the bottom edge. On a 200-point card the darkening would begin at 110 points.
    EXPECT_EQ(gradient->locations, (std::vector<double>{0.55, 1}));
    EXPECT_EQ(gradient->startPoint, (Point{0.5, 0}));
    EXPECT_EQ(gradient->endPoint, (Point{0.5, 1}));
}

TEST_F(KitSmallViewsTest, TheContentUnavailablePanelFillsItsBoundsWhereverItStands) {
    auto panel = zova::NUVContentUnavailableView::make({30, 120, 300, 400});
    window->addSubview(panel);
    driver->runUntilIdle();
    ASSERT_TRUE(panel->contentView());
    ASSERT_TRUE(panel->titleLabel());
    EXPECT_EQ(panel->contentView()->superview(), panel);
    // The panel stands at 30, 120, but its content starts at 0, 0. Filling from the frame instead
    // of the bounds would shift the content by the panel's position.
    EXPECT_EQ(panel->contentView()->frame(), (Rect{0, 0, 300, 400}));
    EXPECT_EQ(panel->contentView()->backgroundColor(), Color(143 / 255.0, 148 / 255.0, 153 / 255.0, 1));
    EXPECT_EQ(panel->titleLabel()->text(), "Content unavailable");
    panel->setTitle("This course is not open to your store");
    EXPECT_EQ(panel->titleLabel()->text(), "This course is not open to your store");
    EXPECT_TRUE(driver->findByText("This course is not open to your store"));

    // A layout file's panel fills itself when it wakes.
    LayoutResource::registerLayout("PanelHost", [](LayoutBuilder& build) {
        auto host = build.makeTopLevel<View>();
        host->setFrame({0, 0, 200, 300});
        auto inner = build.make<zova::NUVContentUnavailableView>(Rect{10, 20, 180, 260});
        host->addSubview(inner);
    });
    auto objects = LayoutResource::load("PanelHost", nullptr);
    // Just the top-level object is returned, so the panel has to be reached through the host's
    // subviews.
    ASSERT_EQ(objects.size(), 1u);
    auto host = std::dynamic_pointer_cast<View>(objects.front());
    ASSERT_TRUE(host && host->subviews().size() == 1);
    auto inner = std::dynamic_pointer_cast<zova::NUVContentUnavailableView>(host->subviews().front());
    ASSERT_TRUE(inner && inner->contentView() && inner->titleLabel());
    // The host is never added to a window, so the layout pass is asked for directly before the
    // frame is checked.
    inner->layoutIfNeeded();
    EXPECT_EQ(inner->contentView()->frame(), (Rect{0, 0, 180, 260}));
}

// Touches sent as a finger would: each step moves every finger to its next point.
class SwipeTest : public KitSmallViewsTest {
protected:
    // Derives from Object because it is passed to the recogniser as the target of the action.
    struct Log : Object {
        std::vector<GestureRecognizerState> states;
        std::vector<std::size_t> touchesAtAction;
    };
    void SetUp() override {
        KitSmallViewsTest::SetUp();
        banner = add<View>(window, {0, 100, 390, 300});
        log = std::make_shared<Log>();
        swipe = GestureRecognizer::make<zova::NUVSwipeRecogizer>(
            log, Action("dismiss", [this](Object*, const Event*) {
                log->states.push_back(swipe->state());
                // The number of touches is noted inside the action because a stroke returns only
                // after the fingers have lifted, when it can no longer be read.
                log->touchesAtAction.push_back(swipe->numberOfTouches());
            }));
        banner->addGestureRecognizer(swipe);
    }
    // Steps of finger positions; the last step ends (or cancels) the touches.
    void stroke(const std::vector<std::vector<Point>>& steps, bool cancel = false) {
        // The first step decides how many fingers there are. Later steps are indexed by the same
        // finger number, so each must hold at least as many points.
        TouchSet touches;
        for (std::size_t f = 0; f < steps.front().size(); ++f) {
            auto touch = std::make_shared<Touch>();
            touch->setWindow(window);
            touch->setLocationInWindow(steps.front()[f]);
            touch->setLocationInWindow(steps.front()[f]);
            touch->setPhase(TouchPhase::Began, Clock::shared().now().timeIntervalSince1970);
            touches.push_back(touch);
        }
        send(touches);
        for (std::size_t s = 1; s < steps.size(); ++s) {
            // Moves the clock by one frame before each step, so the touches and their event carry
            // a later time than the previous ones.
            advance(TestDriver::FrameInterval);
            for (std::size_t f = 0; f < touches.size(); ++f) {
                touches[f]->setLocationInWindow(steps[s][f]);
                touches[f]->setPhase(TouchPhase::Moved, Clock::shared().now().timeIntervalSince1970);
            }
            send(touches);
        }
        advance(TestDriver::FrameInterval);
        // The touches end where the last step left them; no further movement is added. A stroke
        // that ends lower than it started therefore really lifts at the lower point.
        for (auto& touch : touches)
            touch->setPhase(cancel ? TouchPhase::Cancelled : TouchPhase::Ended, Clock::shared().now().timeIntervalSince1970);
        send(touches);
        driver->runUntilIdle();
    }
    // Sends all fingers in one event through the application, so the banner's recogniser gets them
    // by the normal delivery path and is not called directly.
    void send(const TouchSet& touches) {
        Event event;
        event.type = EventType::Touches;
        event.timestamp = Clock::shared().now().timeIntervalSince1970;
        event.allTouches = touches;
        app->sendEvent(event);
    }

    std::shared_ptr<View> banner;
    std::shared_ptr<Log> log;
    std::shared_ptr<zova::NUVSwipeRecogizer> swipe;
};

TEST_F(SwipeTest, AnUpwardStrokeOfMoreThanFivePointsDismisses) {
    using S = GestureRecognizerState;
    // The limit is strict: from 250 up to 245 is exactly 5 points and fails, while 244.5 makes 5.5
    // and passes. Going up to 242 is 8 points and is recognised during the move, so returning to
    // 251 before lifting does not undo it. Two fingers fail even over 50 points, and so do
    // sideways, downward and cancelled strokes.
    struct Case {
        const char* what;
        std::vector<std::vector<Point>> steps;
        bool cancel;
        bool recognised;
        bool duringMove;
    } cases[] = {
        {"up 5 and end", {{{100, 250}}, {{100, 247}}, {{100, 245}}}, false, false, false},
        {"up 5.5 and end", {{{100, 250}}, {{100, 247}}, {{100, 244.5}}}, false, true, false},
        {"up 8 while moving, back down to end", {{{100, 250}}, {{100, 242}}, {{100, 251}}}, false, true, true},
        {"sideways", {{{100, 250}}, {{140, 250}}, {{180, 249}}}, false, false, false},
        {"down", {{{100, 250}}, {{100, 280}}}, false, false, false},
        {"two fingers", {{{100, 250}, {150, 250}}, {{100, 200}, {150, 200}}}, false, false, false},
        {"cancelled", {{{100, 250}}, {{100, 248}}}, true, false, false},
    };
    for (const auto& c : cases) {
        // One recogniser and one log serve all the strokes, so entries of the previous case must
        // go first.
        log->states.clear();
        log->touchesAtAction.clear();
        std::vector<S> seen;
        stroke(c.steps, c.cancel);
        // The first action of the stroke has to report Ended. An empty log counts as not
        // recognised.
        bool recognised = !log->states.empty() && log->states.front() == S::Ended;
        EXPECT_EQ(recognised, c.recognised) << c.what;
        if (c.duringMove) {
            ASSERT_FALSE(log->touchesAtAction.empty()) << c.what;
            EXPECT_GT(log->touchesAtAction.front(), 0u) << c.what << ": recognised before the finger lifted";
        }
        // The recogniser has to be back at its start after failed and cancelled strokes as well,
        // since a leftover state or start point would distort the next stroke.
        EXPECT_EQ(swipe->state(), S::Possible) << c.what << ": reset after the stroke";
        EXPECT_EQ(swipe->initialTouchLocation(), (Point{0, 0})) << c.what;
    }
    EXPECT_TRUE(ClassRegistry::shared().isKindOf("NUVSwipeRecogizer", "GestureRecognizer"));
}

class PushTarget : public ViewController {};

TEST_F(KitSmallViewsTest, PushesTakeTheDelegatesAnimatorAndPopsTheStandardOne) {
    auto delegate = std::make_shared<zova::NUVNavigationControllerDelegate>();
    auto root = std::make_shared<ViewController>();
    auto navigation = NavigationController::withRoot(root);
    navigation->setDelegate(delegate);
    window->setRootViewController(navigation);
    driver->runUntilIdle();
    ViewController other;
    using Op = NavigationControllerDelegate::Operation;
    EXPECT_EQ(delegate->animationControllerFor(*navigation, Op::Push, *root, other), delegate->animator());
    // Null leaves the choice to the navigation controller, which then uses its standard
    // transition.
    EXPECT_FALSE(delegate->animationControllerFor(*navigation, Op::Pop, other, *root));
    EXPECT_FALSE(delegate->animationControllerFor(*navigation, Op::None, other, *root));

    // Through the navigation controller: the push lasts the animator's 0.2 s and slides in.
    auto pushed = std::make_shared<PushTarget>();
    navigation->pushViewController(pushed, true);
    driver->runUntilIdle();
    double width = navigation->view()->bounds().size.width;
    // No animation time has been advanced yet, so the pushed view must still be in the far half of
    // the width. The presentation layer is read because it shows the position in flight.
    EXPECT_GT(pushed->view()->layer()->presentation()->frame().origin.x, width / 2);
    advance(0.1);
    double halfway = pushed->view()->layer()->presentation()->frame().origin.x;
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, width);
    // Together with the 0.1 s before, this makes 0.25 s, just past the animator's 0.2 s, so the
    // push has to be over.
    advance(0.15);
    EXPECT_FALSE(navigation->isTransitioning());
    EXPECT_EQ(navigation->topViewController(), pushed);
    EXPECT_DOUBLE_EQ(pushed->view()->frame().origin.x, 0);

    navigation->popViewController(true);
    // The same 0.25 s that completed the push leaves the pop still running, which shows that the
    // delegate's animator was not used for it.
    advance(0.25);
    EXPECT_TRUE(navigation->isTransitioning()) << "the standard pop lasts longer than the push";
    driver->settle();
    EXPECT_EQ(navigation->topViewController(), root);

    // Made by a layout file, it wakes with an animator of its own.
    LayoutResource::registerLayout("DelegateHost", [](LayoutBuilder& build) {
        build.makeTopLevel<zova::NUVNavigationControllerDelegate>();
    });
    auto objects = LayoutResource::load("DelegateHost", nullptr);
    ASSERT_EQ(objects.size(), 1u);
    auto loaded = std::dynamic_pointer_cast<zova::NUVNavigationControllerDelegate>(objects.front());
    ASSERT_TRUE(loaded && loaded->animator());
    // The duration is asked for outside any transition, so a context without controllers or views
    // is enough.
    EXPECT_DOUBLE_EQ(loaded->animator()->transitionDuration(TransitionContext(nullptr, nullptr, nullptr, true, {})), 0.2);
    EXPECT_EQ(loaded->animationControllerFor(*navigation, Op::Push, *root, other), loaded->animator());
}

}  // namespace kitsmallviewstest
