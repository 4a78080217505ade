/*
 * Pushes a screen with the kit's navigation delegate and checks the slide by what the layers show
 * while time is advanced by hand. The pager starts one width off on the trailing side, comes to
 * rest untransformed and is then asked for its hint, which the screen counts and stamps with its
 * transform at that moment. A second test steers the push through an interaction set on the
 * delegate and cancels it. The stack sits in a tab-bar controller because the tab bar moves too
 * when the layout runs right to left.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../../Platform/ui/UITestFixture.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/TabBar.hpp"
#include "Platform/ui/controllers/TabBarController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/presentations/InteractiveTransition.hpp"
#include "Zova/kit/NUVCollectionAnimating.hpp"
#include "Zova/kit/NUVLearnAssetDetailBounceAnimator.hpp"
#include "Zova/kit/NUVNavigationControllerDelegate.hpp"

namespace bounceanimatortest {

using namespace platform;

// A pushed screen that answers the hint, noting what it saw when asked.
class HintedScreen : public ViewController, public zova::NUVCollectionAnimating {
public:
    void animateCollection() override {
        ++hints;
        transformAtHint = view()->transform();
    }
    int hints = 0;
    // Starts as a shift no test expects, so an identity read later proves that the hint ran and
    // found the view in place.
    AffineTransform transformAtHint = AffineTransform::makeTranslation(-1, -1);
};

// The kit's delegate, with the push driven by hand when an interaction is given.
class DrivenDelegate : public zova::NUVNavigationControllerDelegate {
public:
    std::shared_ptr<InteractiveTransitioning> interactionControllerFor(NavigationController&,
                                                                     AnimatedTransitioning&) override {
        // Null leaves the push to run on its own clock; an interaction has to be set before the
        // push starts.
        return interaction;
    }
    std::shared_ptr<PercentDrivenInteractiveTransition> interaction;
};

// Reads the presentation layer, the position on screen during an animation; the model layer
// already holds the end value.
double shownX(const View& view) { return view.layer()->presentation()->transform().affine().tx; }

class BounceAnimatorTest : public UITest {
protected:
    void TearDown() override {
        // The device is shared by the tests, so a right-to-left setting would leak into the next
        // one.
        Device::current().setLayoutDirection(Device::LayoutDirection::LeftToRight);
        UITest::TearDown();
    }
    // A navigation controller in a tab-bar controller, as the app's tabs hold them.
    void makeStack() {
        root = std::make_shared<ViewController>();
        navigation = NavigationController::withRoot(root);
        navigation->setDelegate(delegate);
        tabs = std::make_shared<TabBarController>();
        tabs->setViewControllers({navigation});
        window->setRootViewController(tabs);
        driver->runUntilIdle();
    }

    std::shared_ptr<DrivenDelegate> delegate = std::make_shared<DrivenDelegate>();
    std::shared_ptr<ViewController> root;
    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<TabBarController> tabs;
};

TEST_F(BounceAnimatorTest, PushSlidesInFromTheTrailingEdgeAndStartsTheHintOnceAtTheEnd) {
    struct Case {
        const char* what;
        Device::LayoutDirection direction;
        double startSign;    // where the pager starts, in widths
        double tabBarWidths; // where the tab bar goes meanwhile, in widths
    };
    const Case cases[] = {
        {"left to right", Device::LayoutDirection::LeftToRight, 1, 0},
        {"right to left", Device::LayoutDirection::RightToLeft, -1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the stack is built and the push begins, since the direction picks the side
        // the pager comes from.
        Device::current().setLayoutDirection(c.direction);
        makeStack();
        auto pager = std::make_shared<HintedScreen>();
        navigation->pushViewController(pager, true);
        driver->runUntilIdle();
        const double width = navigation->view()->bounds().width();
        ASSERT_GT(width, 0);
        EXPECT_NEAR(shownX(*pager->view()), c.startSign * width, 1) << "starts a whole width off";
        advance(0.1);
        const double halfway = shownX(*pager->view());
        // Multiplying by the sign lets one pair of checks serve both directions: from right to
        // left, a position of -100 becomes 100 and must lie between 0 and the width.
        EXPECT_GT(halfway * c.startSign, 0) << "still on its way in";
        EXPECT_LT(halfway * c.startSign, width);
        auto bar = tabs->tabBar();
        if (c.tabBarWidths > 0) {
            EXPECT_GT(shownX(*bar), 0) << "the tab bar slides out to the right";
            // Read from the model layer, so this is the slide's target of two widths, while the
            // line before reads where the bar is now.
            EXPECT_DOUBLE_EQ(bar->layer()->transform().affine().tx, c.tabBarWidths * width);
        } else {
            EXPECT_DOUBLE_EQ(shownX(*bar), 0) << "the tab bar stays";
        }
        EXPECT_EQ(pager->hints, 0) << "not before the slide ends";
        // Brings the total to 0.25 s, by which the slide has to be over.
        advance(0.15);
        EXPECT_FALSE(navigation->isTransitioning());
        EXPECT_EQ(navigation->topViewController(), pager);
        EXPECT_EQ(pager->hints, 1);
        EXPECT_TRUE(pager->transformAtHint.isIdentity()) << "the pager is in place when the hint starts";
        EXPECT_TRUE(pager->view()->transform().isIdentity());
        EXPECT_TRUE(bar->transform().isIdentity()) << "the tab bar comes back untransformed";
        EXPECT_TRUE(root->view()->transform().isIdentity());
        EXPECT_DOUBLE_EQ(pager->view()->frame().origin.x, 0);
        driver->settle();
        EXPECT_EQ(pager->hints, 1) << "once per push";
    }
}

TEST_F(BounceAnimatorTest, CancelledInteractivePushCompletesNotFinishedAndStillStartsTheHint) {
    makeStack();
    delegate->interaction = std::make_shared<PercentDrivenInteractiveTransition>();
    auto pager = std::make_shared<HintedScreen>();
    navigation->pushViewController(pager, true);
    driver->runUntilIdle();
    // The push stands at 40 % and waits for the interaction, so it is still in transition until
    // the cancel.
    delegate->interaction->update(0.4);
    driver->runUntilIdle();
    EXPECT_TRUE(navigation->isTransitioning());
    delegate->interaction->cancel();
    driver->settle();
    EXPECT_FALSE(navigation->isTransitioning());
    EXPECT_EQ(navigation->topViewController(), root) << "a cancelled push leaves the stack as it was";
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(pager->hints, 1) << "the hint runs whether the push finished or not";
    EXPECT_TRUE(root->view()->transform().isIdentity());
}

}  // namespace bounceanimatortest
